// The selection panel's private-table part: create a table for the selected
// game, join one by its code, and the two tabs between those forms.

#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "lobby/LobbyView.h"
#include "lobby/SelectionColor.h"
#include "platform/ui/Image.h"
#include "session/ConstantsPKeys.h"
#include "session/EventParams.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

namespace model = Ludo::model;
namespace PKeys = Constants::PKeys;

namespace {

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

}  // namespace

void SelectionColor::playWithFriendPlayButtonClick() {
    stage().playClickSound();
    if (!ServerManager::connected() || gameID == 0) {
        showMessage(lang::text(lang::Key::connection_lost));
        return;
    }
    ServerManager::Instance->PrivateCreateRequest(GameParams::game(gameID));
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
}

// The common part of the private-table answers: reads the reply, stores the
// table code (cleared on a refusal, which shows the server's message) and
// tells whether the table was granted.
bool SelectionColor::acceptPrivateAnswer(LobbyView& lobbyView, const VNT::VNObject& param) {
    if (LoaderView::instance) LoaderView::instance->hide();
    responce = readParam<model::Responce>(param);
    LocalStore& store = lobbyView.context().store;
    if (!responce.status) {
        store.set(PKeys::CODE, "");
        showMessage(responce.message.value_or(""));
        return false;
    }
    store.set(PKeys::CODE, param.GetUtfString("CODE"));
    return true;
}

void SelectionColor::PrivateCreateResponseEvent(const VNT::VNObject& param) {
    LobbyView* l = lobby();
    if (!l || !acceptPrivateAnswer(*l, param)) return;
    if (!l->hooks().showPrivateTableForCreatRoom()) {
        showMessage(lang::format(lang::Key::private_table_code, {param.GetUtfString("CODE")}));
    }
    node().setActive(false);
}

void SelectionColor::privateJoinRoomClick() {
    stage().playClickSound();
    if (!ServerManager::connected()) {
        showMessage(lang::text(lang::Key::connection_lost));
        return;
    }
    const std::string code = privateJoinRoomCode.get() ? privateJoinRoomCode->text() : "";
    ServerManager::Instance->PrivateJoinRequest(GameParams::privateCode(code));
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
}

void SelectionColor::PrivateJoinResponseEvent(const VNT::VNObject& param) {
    LobbyView* l = lobby();
    if (!l || !acceptPrivateAnswer(*l, param)) return;
    // The lobby has answered first (and shows the code while the
    // private-table panel is absent).
    l->hooks().showPrivateTableForJoinRoom();
    node().setActive(false);
}

void SelectionColor::colourTabs(bool createShown) {
    const platform::ui::Color on = kTabOn;
    const platform::ui::Color off = kTabOff;
    for (std::size_t i = 0; i < privateTableButton.size(); ++i) {
        auto* button = privateTableButton[i].get();
        if (!button) continue;
        if (auto* image = button->node().getComponent<platform::ui::Image>()) {
            image->setColor((i == 0) == createShown ? on : off);
        }
    }
}

void SelectionColor::createButtonPrivateTableClick() {
    stage().playClickSound();
    if (auto* n = createPrivateTablePanel.get()) n->setActive(true);
    if (auto* n = joinPrivateTablePanel.get()) n->setActive(false);
    colourTabs(true);
}

void SelectionColor::joinButtonPrivateTableClick() {
    stage().playClickSound();
    if (auto* n = createPrivateTablePanel.get()) n->setActive(false);
    if (auto* n = joinPrivateTablePanel.get()) n->setActive(true);
    colourTabs(false);
}

}  // namespace LudoGame
