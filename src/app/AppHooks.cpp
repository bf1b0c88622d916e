#include "app/AppHooks.h"

#include <string>

#include "account/InformationView.h"
#include "account/MessageView.h"
#include "account/SoundManager.h"
#include "account/lang/LanguageController.h"
#include "ads/AdTwView.h"
#include "platform/core/Log.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "wallet/AddCashPanel.h"
#include "wallet/WebViewController.h"

namespace app {

using LudoGame::BoardSound;
using LudoGame::SoundManager;

void UnboundCalls::report(std::string_view call) {
    calls_.emplace_back(call);
    platform::Log::error(std::string(call) + ": reached a hook that does nothing");
}

// --- board ---

void AppBoardHooks::pending(std::string_view hook) {
    services_.pending.report("BoardHooks::" + std::string(hook));
}

void AppBoardHooks::unbound(std::string_view hook) const {
    services_.unbound.report("BoardHooks::" + std::string(hook));
}

void AppBoardHooks::playSound(BoardSound sound) {
    SoundManager* s = SoundManager::instance;
    if (!s) return;
    switch (sound) {
        case BoardSound::buttonClickMusic:
            s->buttonClickMusic();
            break;
        case BoardSound::popUpMusic:
            s->popUpMusic();
            break;
        case BoardSound::roomLockedMusic:
            s->roomLockedMusic();
            break;
        case BoardSound::playerWinMusic:
            s->playerWinMusic();
            break;
        case BoardSound::pinMoveMusic:
            s->pinMoveMusic();
            break;
        case BoardSound::homeEnterPinMusic:
            s->homeEnterPinMusic();
            break;
        case BoardSound::biteSoundMusic:
            s->biteSoundMusic();
            break;
        case BoardSound::diceClickMusic:
            s->diceClickMusic();
            break;
        case BoardSound::WinnerScreenMusic:
            s->WinnerScreenMusic();
            break;
        case BoardSound::lossScreenMusic:
            s->lossScreenMusic();
            break;
    }
}

void AppBoardHooks::vibrate() {
    if (SoundManager::instance) SoundManager::instance->vibration();
}

// Online: the game chosen in the lobby. Offline there is no game record:
// no fee, no prize, the player count chosen, and the mode as the name.
void AppBoardHooks::openInformation() {
    LudoGame::InformationView* info = LudoGame::InformationView::instance;
    if (!info) return;
    const std::string& scene = services_.scenes.activeScene();
    const bool computer = scene == "withComputerPlayerBoard";
    if (computer || scene == "LocalPlayerBoard") {
        Ludo::model::Game game;
        const std::string type = services_.store.get(LudoGame::Constants::LocalKeys::PlayerType);
        const bool counted = !type.empty() && type.front() >= '2' && type.front() <= '4';
        game.minPlayer = game.maxPlayer = counted ? type.front() - '0' : 0;
        info->show(game, services_.store);
        setInformationGameName(
            lang::text(computer ? lang::Key::vs_computer : lang::Key::local_multiplayer));
        return;
    }
    // The name an offline board gave it goes; a private table's name comes
    // with `show`.
    setInformationGameName(lang::text(lang::Key::online_game));
    const LudoGame::App* app = LudoGame::App::instance;
    info->show(app && app->currentGame() ? *app->currentGame() : Ludo::model::Game{},
               services_.store);
}

void AppBoardHooks::hideSettingsAndInformation() {
    // The settings screen is not built yet; the information dialog is.
    if (LudoGame::InformationView::instance) {
        LudoGame::InformationView::instance->node().setActive(false);
    }
}

void AppBoardHooks::setInformationGameName(std::string_view name) {
    if (LudoGame::InformationView* info = LudoGame::InformationView::instance) {
        if (platform::ui::Label* label = info->gameName.get()) label->setText(std::string(name));
    }
}

void AppBoardHooks::showMessage(std::string_view text) {
    if (LudoGame::MessageView::instance) LudoGame::MessageView::instance->show(text);
}

void AppBoardHooks::loadRemotePicture(std::string_view keySuffix, platform::ui::Image* target) {
    if (services_.gameUtil) services_.gameUtil->loadAsset(keySuffix, target);
}

// --- lobby ---

void AppLobbyHooks::pending(std::string_view hook) const {
    pending_.report("LobbyHooks::" + std::string(hook));
}

void AppLobbyHooks::unbound(std::string_view hook) const {
    unbound_.report("LobbyHooks::" + std::string(hook));
}

void AppLobbyHooks::loadAdTwData() {
    if (LudoGame::AdTwView* ads = LudoGame::AdTwView::instance) {
        ads->loadDataFromServer();
    } else {
        unbound("loadAdTwData");
    }
}

bool AppLobbyHooks::facebookLoggedIn() const {
    pending("facebookLoggedIn");
    return false;
}

// No private-table panel yet: false, so the selection panel shows the code.
bool AppLobbyHooks::showPrivateTableForCreatRoom() {
    pending("showPrivateTableForCreatRoom");
    return false;
}

bool AppLobbyHooks::showPrivateTableForJoinRoom() {
    pending("showPrivateTableForJoinRoom");
    return false;
}

bool AppLobbyHooks::privateTableActive() const {
    pending("privateTableActive");
    return false;
}

void AppLobbyHooks::openAddCash() {
    if (LudoGame::AddCashPanel::instance) LudoGame::AddCashPanel::instance->show();
}

void AppLobbyHooks::openWebView(std::string_view url) {
    if (LudoGame::WebViewController::instance) LudoGame::WebViewController::instance->load(url);
}

void AppLobbyHooks::openLink(std::string_view url) {
    if (platform::Status opened = links_.open(url); !opened && LudoGame::MessageView::instance) {
        LudoGame::MessageView::instance->show(lang::format(kPageNotOpened, {url}));
    }
}

void AppLobbyHooks::quit() {
    if (quit_) {
        quit_();
    } else {
        unbound("quit");
    }
}

}  // namespace app
