/*
 * Forwards what the board, the lobby and the settings screen ask for to the screens and services
 * that carry it out. Most targets are found through a static instance pointer read at the moment
 * of the call, so a screen may come or go between two calls. A missing target leads, depending on
 * the hook, to an unbound report, an error in the log, a message to the player, or silence. Pages
 * and mail links go through `openOrSay` and `openInWebView`, which the lobby and settings hooks
 * share.
 */
#include "app/AppHooks.h"

#include <string>

#include "account/FBController.h"
#include "account/GoogleSigninManager.h"
#include "account/InformationView.h"
#include "account/LanguageView.h"
#include "account/MessageView.h"
#include "account/ProfileView.h"
#include "account/SettingView.h"
#include "account/SoundManager.h"
#include "account/lang/LanguageController.h"
#include "ads/AdController.h"
#include "ads/AdIntroView.h"
#include "ads/AdTwView.h"
#include "device/RemoteContentController.h"
#include "lobby/LobbyView.h"
#include "platform/core/Log.h"
#include "session/ApiManager.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/ServerManager.h"
#include "wallet/AddCashPanel.h"
#include "wallet/IAPManager.h"
#include "wallet/InventoryView.h"
#include "wallet/KycView.h"
#include "wallet/StoreView.h"
#include "wallet/SupportChatView.h"
#include "wallet/WebViewController.h"
#include "wallet/WithdrawalView.h"

namespace app {

using LudoGame::BoardSound;
using LudoGame::SoundManager;

namespace {

// Runs `call` on the long-lived screen or service `instance`; false when
// there is none (the hook then reports itself unbound).
template <class T, class Call>
bool reach(T* instance, Call&& call) {
    if (!instance) return false;
    call(*instance);
    return true;
}

}  // namespace

// Repeats are kept, in call order, so the list shows how often a hook was reached as well as
// which.
void UnboundCalls::report(std::string_view call) {
    calls_.emplace_back(call);
    platform::Log::error(std::string(call) + ": reached a hook that does nothing");
}

// --- board ---

void AppBoardHooks::pending(std::string_view hook) {
    services_.pending.report("BoardHooks::" + std::string(hook));
}

// Const, yet it can add to the list: `services_` holds references, and the constness of the hooks
// does not reach what they refer to.
void AppBoardHooks::unbound(std::string_view hook) const {
    services_.unbound.report("BoardHooks::" + std::string(hook));
}

namespace {

// The run's ad controller; without one (an app whose ads were not made) the
// call is reported as unbound.
template <class Report>
com::tw::ads::AdController* ads(Report report, std::string_view hook) {
    // The report is passed in because `unbound` is a protected member that this free function
    // cannot call. Each caller wraps its own in a lambda, so board and lobby share the lookup but
    // report under their own prefix.
    auto* controller = com::tw::ads::AdController::instance;
    if (!controller) report(hook);
    return controller;
}

}  // namespace

void AppBoardHooks::refreshMiddleBanner() {
    // A null `a` has already been reported inside `ads`, so neither this nor the other banner
    // hooks need an else branch.
    if (auto* a = ads([this](auto h) { unbound(h); }, "refreshMiddleBanner"))
        a->refreshMiddleBanner();
}

void AppBoardHooks::showMiddleBanner() {
    if (auto* a = ads([this](auto h) { unbound(h); }, "showMiddleBanner")) a->showMiddleBanner();
}

void AppBoardHooks::hideMiddleBanner() {
    if (auto* a = ads([this](auto h) { unbound(h); }, "hideMiddleBanner")) a->HideMiddleBanner();
}

void AppBoardHooks::showInterstitial() {
    if (auto* a = ads([this](auto h) { unbound(h); }, "showInterstitial")) a->ShowFullScreenAd();
}

void AppBoardHooks::playSound(BoardSound sound) {
    // Without a sound manager the board plays nothing; unlike the ad hooks, this is not reported.
    SoundManager* s = SoundManager::instance;
    if (!s) return;
    // There is no default case, so a sound added to `BoardSound` stays silent until it gets a case
    // here.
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
    // The scene's name alone decides between offline and online, so renaming either board scene
    // must be matched here, or its dialog would take the online path.
    const bool computer = scene == "withComputerPlayerBoard";
    if (computer || scene == "LocalPlayerBoard") {
        Ludo::model::Game game;
        const std::string type = services_.store.get(LudoGame::Constants::LocalKeys::PlayerType);
        // Only the first character counts, and only 2 to 4 are accepted: "4" gives 4 players,
        // while "1", "7" or an empty value give 0. The empty test comes first because `front` on
        // an empty string is undefined.
        const bool counted = !type.empty() && type.front() >= '2' && type.front() <= '4';
        game.minPlayer = game.maxPlayer = counted ? type.front() - '0' : 0;
        info->show(game, services_.store);
        // Set after `show`, so a name written there cannot replace the mode. The online path below
        // does the reverse, to let a private table's name win.
        setInformationGameName(
            lang::text(computer ? lang::Key::vs_computer : lang::Key::local_multiplayer));
        return;
    }
    // The name an offline board gave it goes; a private table's name comes
    // with `show`.
    setInformationGameName(lang::text(lang::Key::online_game));
    const LudoGame::App* app = LudoGame::App::instance;
    // Without an app or a current game, a default game is shown. As one branch of the conditional
    // is a temporary, the other is copied into one too, and it lasts only until this statement
    // ends.
    info->show(app && app->currentGame() ? *app->currentGame() : Ludo::model::Game{},
               services_.store);
}

void AppBoardHooks::openSettings() {
    if (!reach(LudoGame::SettingView::instance, [](auto& x) { x.show(); })) unbound("openSettings");
}

void AppBoardHooks::hideSettingsAndInformation() {
    // Either screen may be absent and is then skipped without a report. The information dialog is
    // closed by switching its node off, the settings through their own `hide`.
    if (LudoGame::SettingView::instance) LudoGame::SettingView::instance->hide();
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

void AppBoardHooks::getEmojies(std::function<void(const std::vector<Emoji>&)> done) {
    if (LudoGame::ApiManager::instance) {
        // `done` is moved into the request; in the other branch it is dropped uncalled, and the
        // report is the only sign.
        LudoGame::ApiManager::instance->getEmojies(std::move(done));
    } else {
        unbound("getEmojies");
    }
}

void AppBoardHooks::loadEmoji(std::string_view prefabId, std::function<void(std::string)> done) {
    LudoGame::RemoteContentController::loadAsset(
        LudoGame::AssetKind::Picture, prefabId,
        [done = std::move(done)](const LudoGame::Asset& asset) {
            // The caller gets the asset's key, not the asset. The test lets `done` be empty, since
            // calling an empty std::function throws.
            if (done) done(asset.key);
        });
}

// --- lobby ---

void AppLobbyHooks::pending(std::string_view hook) const {
    pending_.report("LobbyHooks::" + std::string(hook));
}

void AppLobbyHooks::unbound(std::string_view hook) const {
    unbound_.report("LobbyHooks::" + std::string(hook));
}

void AppLobbyHooks::refreshMiddleBanner() {
    if (auto* a = ads([this](auto h) { unbound(h); }, "refreshMiddleBanner"))
        a->refreshMiddleBanner();
}

void AppLobbyHooks::loadInterstialRewardAd() {
    if (auto* a = ads([this](auto h) { unbound(h); }, "loadInterstialRewardAd"))
        a->loadInterstialRewardAd({}, {});
}

void AppLobbyHooks::showAdIntro(float shortfall) {
    if (!reach(LudoGame::AdIntroView::instance, [shortfall](auto& offer) {
            offer.show();
            offer.setRewardCoin(shortfall);
        }))
        unbound("showAdIntro");
}

void AppLobbyHooks::loadAdTwData() {
    if (LudoGame::AdTwView* ads = LudoGame::AdTwView::instance) {
        ads->loadDataFromServer();
    } else {
        unbound("loadAdTwData");
    }
}

void AppLobbyHooks::initFacebook() {
    if (!reach(LudoGame::FBController::instance, [](auto& x) { x.init(); }))
        unbound("initFacebook");
}

bool AppLobbyHooks::facebookLoggedIn() const {
    // False covers two cases, not logged in and no controller at all; only the report tells them
    // apart.
    if (!LudoGame::FBController::instance) {
        unbound("facebookLoggedIn");
        return false;
    }
    return LudoGame::FBController::instance->loggedIn();
}

void AppLobbyHooks::facebookLogOut() {
    if (!reach(LudoGame::FBController::instance, [](auto& x) { x.FBLogout(); }))
        unbound("facebookLogOut");
}

void AppLobbyHooks::googleSignOut() {
    if (!reach(LudoGame::GoogleSigninManager::Instance, [](auto& x) { x.OnSignOut(); }))
        unbound("googleSignOut");
}

void AppLobbyHooks::openProfile() {
    if (!reach(LudoGame::ProfileView::instance, [](auto& x) { x.show(); })) unbound("openProfile");
}

void AppLobbyHooks::hideProfile() {
    if (!reach(LudoGame::ProfileView::instance, [](auto& x) { x.hide(); })) unbound("hideProfile");
}

void AppLobbyHooks::openSettings() {
    if (!reach(LudoGame::SettingView::instance, [](auto& x) { x.show(); })) unbound("openSettings");
}

// Turns the controller's two callbacks into a single yes or no. With no controller the no comes
// before this call returns, so the caller must be ready for it by then.
void AppLobbyHooks::requestRewardAd(std::function<void(bool)> done) {
    auto* a = ads([this](auto h) { unbound(h); }, "requestRewardAd");
    if (!a) {
        if (done) done(false);
        return;
    }
    // The callback can be moved into only one lambda, so both hold it through a shared pointer,
    // which lives as long as either of them is kept.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
    a->RequestRewardAd(
        [shared] {
            if (*shared) (*shared)(true);
        },
        [shared] {
            if (*shared) (*shared)(false);
        });
}

void AppLobbyHooks::showRewardAd(AdTokenAction rewarded, AdTokenAction clicked) {
    auto* a = ads([this](auto h) { unbound(h); }, "showRewardAd");
    if (!a) return;
    // The order is swapped on the way: this hook takes `rewarded` first, the controller takes the
    // click callback first. Exchanging them would pass a click's token off as a reward's. Of the
    // proof, only the token goes on to the lobby.
    a->ShowRewardAd(
        [clicked = std::move(clicked)](const com::tw::ads::AdProof& proof) {
            if (clicked) clicked(proof.token);
        },
        [rewarded = std::move(rewarded)](const com::tw::ads::AdProof& proof) {
            if (rewarded) rewarded(proof.token);
        });
}

void AppLobbyHooks::hideBottomBanner() {
    if (auto* a = ads([this](auto h) { unbound(h); }, "hideBottomBanner")) a->hideBottomBanner();
}

void AppLobbyHooks::showBottomBanner() {
    if (auto* a = ads([this](auto h) { unbound(h); }, "showBottomBanner")) a->showBottomBanner();
}

// The store's screens are built with the app; without them (a layout that
// could not be read, listed in the runtime's problems) the call is an error.
void AppLobbyHooks::openStore() {
    // `show` returns nothing, so returning its result is just an early exit; the log line is
    // reached only without a store.
    if (ludo::StoreView* store = ludo::StoreView::instance) return store->show();
    platform::Log::error("openStore: there is no store screen");
}

void AppLobbyHooks::openInventory() {
    if (ludo::InventoryView* inventory = ludo::InventoryView::instance)
        return inventory->openTabByIndex(0);
    platform::Log::error("openInventory: there is no inventory screen");
}

void AppLobbyHooks::buyProduct(std::string_view productId) {
    if (ludo::IAPManager* iap = ludo::IAPManager::instance)
        return iap->buyProduct(std::string(productId));
    platform::Log::error("buyProduct: there is no store");
}

void AppLobbyHooks::registerProduct(std::string_view productId) {
    if (ludo::IAPManager* iap = ludo::IAPManager::instance)
        return iap->IntializeNewProduct({std::string(productId)});
    platform::Log::error("registerProduct: there is no store");
}

void openOrSay(platform::device::LinkOpener& links, std::string_view url) {
    // The link is tried whether or not there is a message dialog; the dialog matters only once
    // opening fails. The address is put into the translated text, so the player sees which page it
    // was.
    if (platform::Status opened = links.open(url); !opened && LudoGame::MessageView::instance) {
        LudoGame::MessageView::instance->show(lang::format(AppLobbyHooks::kPageNotOpened, {url}));
    }
}

void openInWebView(platform::device::LinkOpener& links, std::string_view url) {
    // Without the view the page is not lost but goes to the browser, where a failure still reaches
    // the player through `openOrSay`.
    if (LudoGame::WebViewController* view = LudoGame::WebViewController::instance) {
        view->load(url);
    } else {
        platform::Log::error("the in-app web view is not loaded; the page opens in the browser");
        openOrSay(links, url);
    }
}

void AppLobbyHooks::openAddCash() {
    if (!reach(LudoGame::AddCashPanel::instance, [](auto& x) { x.show(); })) unbound("openAddCash");
}

void AppLobbyHooks::openWebView(std::string_view url) {
    openInWebView(links_, url);
}

void AppLobbyHooks::openLink(std::string_view url) {
    openOrSay(links_, url);
}

void AppLobbyHooks::quit() {
    // Calling an empty std::function throws, so an unset quit is reported instead.
    if (quit_) {
        quit_();
    } else {
        unbound("quit");
    }
}

// --- settings ---

void AppSettingHooks::pending(std::string_view hook) const {
    pending_.report("SettingHooks::" + std::string(hook));
}

void AppSettingHooks::openStore() {
    if (ludo::StoreView* store = ludo::StoreView::instance) return store->show();
    platform::Log::error("openStore: there is no store screen");
}

void AppSettingHooks::openLanguage() {
    if (lang::LanguageView::instance) {
        lang::LanguageView::instance->show();
    } else {
        platform::Log::error("settings: the language pop-up is not loaded");
    }
}

void AppSettingHooks::openSupportChat() {
    // Checked before the settings are hidden, so when the chat is absent the player keeps the
    // settings on screen.
    if (!LudoGame::SupportChatView::instance) {
        platform::Log::error("settings: the support chat is not loaded");
        return;
    }
    // The chat opens in place of the settings, not under them.
    if (LudoGame::SettingView::instance) LudoGame::SettingView::instance->hide();
    LudoGame::SupportChatView::instance->show();
}

void AppSettingHooks::openWebView(std::string_view url) {
    openInWebView(links_, url);
}

// The wallet's screens are the lobby's; elsewhere (on a board) the player
// is told where they are.
void AppSettingHooks::openKyc() {
    // `show` is called on the class, not on the instance, so this test is what confines it to
    // where the screen exists.
    if (LudoGame::KycView::instance) {
        LudoGame::KycView::show(LudoGame::KycView::kPancardTab);
    } else if (LudoGame::MessageView::instance) {
        LudoGame::MessageView::instance->show(kWalletInLobby);
    }
}

void AppSettingHooks::openWithdrawal() {
    if (LudoGame::WithdrawalView::instance) {
        LudoGame::WithdrawalView::show();
    } else if (LudoGame::MessageView::instance) {
        LudoGame::MessageView::instance->show(kWalletInLobby);
    }
}

void AppSettingHooks::openMail(std::string_view mailto) {
    openOrSay(links_, mailto);
}

void AppSettingHooks::showLogInPanel() {
    // The panel belongs to the lobby. Elsewhere the player is sent there, and with no message
    // dialog either, nothing happens.
    if (LudoGame::LobbyView::instance) {
        LudoGame::LobbyView::instance->showLogInPanel();
    } else if (LudoGame::MessageView::instance) {
        LudoGame::MessageView::instance->show(kLogInFromLobby);
    }
}

void AppSettingHooks::logOut() {
    if (LudoGame::LobbyView::instance) {
        LudoGame::LobbyView::instance->logOutClick();
        // The lobby runs its own log-out; the steps below stand in for it and must not run as
        // well.
        return;
    }
    // Reached only without a lobby. The stored token is overwritten first, so whatever reads the
    // store during the later steps no longer finds it. The user, the server session and the two
    // sign-in services follow, each skipped without a report when its object is absent.
    store_.set(LudoGame::Constants::PKeys::ACCESS_TOKEN, "");
    if (LudoGame::App::instance) LudoGame::App::instance->setUser(std::nullopt);
    if (LudoGame::ServerManager::Instance) LudoGame::ServerManager::Instance->logout();
    if (LudoGame::GoogleSigninManager::Instance)
        LudoGame::GoogleSigninManager::Instance->OnSignOut();
    if (LudoGame::FBController::instance) LudoGame::FBController::instance->FBLogout();
}

}  // namespace app
