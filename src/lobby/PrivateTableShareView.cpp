/*
 * Drives one private table through its stored code. Opening the panel subscribes to the table's
 * server events and fills the labels from the store and the signed-in user; the buttons send
 * requests carrying the code, and the answers arrive later in the subscribed handlers. The stored
 * code also marks that this panel has a table: a successful leave or an accepted expiry blanks it,
 * and room joins are ignored while it is blank. Widgets are bound by name in awake, and most
 * handlers check a reference before use, so a layout may lack some of them.
 */
#include "lobby/PrivateTableShareView.h"

#include <string>

#include "account/ConstantsScene.h"
#include "account/DialogParts.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "board/RequirePlayerNotFoundView.h"
#include "device/ShareManager.h"
#include "lobby/LobbyView.h"
#include "lobby/ProfilePicture.h"
#include "lobby/SceneController.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/codec/NumberText.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/EventParams.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"

namespace LudoGame {

namespace PKeys = Constants::PKeys;
namespace model = Ludo::model;
using platform::ui::Button;
using platform::ui::Image;
using platform::ui::Label;

namespace {

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

// Null while nobody is signed in. The pointer leads into the user that App holds, so fetch it
// again in each handler rather than keep it.
const model::User* signedInUser() {
    return App::instance && App::instance->user() ? &*App::instance->user() : nullptr;
}

template <class T>
platform::ui::Ref<T> part(platform::ui::Node& root, std::string_view name) {
    return platform::ui::Ref<T>(platform::ui::find<T>(root, name));
}

}  // namespace

PrivateTableShareView::PrivateTableShareView(LobbyContext context) : context_(std::move(context)) {}

void PrivateTableShareView::awake() {
    platform::ui::Node& root = node();
    platform::ui::Node* popUp = platform::ui::findNode(root, "popUp");
    // A layout without "popUp" is searched from its root instead.
    platform::ui::Node& panel = popUp ? *popUp : root;
    for (std::size_t i = 0; i < kSlots; ++i) {
        // The lookups below start from the slot's own node because the three slots, "slot0" to
        // "slot2", repeat the same child names. A missing slot is skipped and its references stay
        // unset.
        platform::ui::Node* slot = platform::ui::findNode(panel, "slot" + std::to_string(i));
        if (!slot) continue;
        auto& view = privateTablePlayerShareView[i];
        view.shareButton = part<Button>(*slot, "shareButton");
        view.fullName = part<Label>(*slot, "fullName");
        view.playerImage = part<Image>(*slot, "playerImage");
        // All the invite buttons share one action: the invitation depends on the table, not on the
        // slot tapped.
        buttons_.push_back(dialog::onClick(view.shareButton, [this] { shareClick(); }));
    }
    userImage = part<Image>(panel, "userImage");
    fullName = part<Label>(panel, "fullName");
    entryAmount = part<Label>(panel, "entryAmount");
    createRoomCode = part<Label>(panel, "createRoomCode");
    startPrivateGame = dialog::part(panel, "startPrivateGame");
    privatRoomExitPanel = dialog::part(root, "privatRoomExitPanel");
    // Start, Yes and the back button play the click sound themselves.
    const std::pair<std::string_view, std::function<void()>> plain[] = {
        {"startPrivateGame", [this] { startGamePrivate(); }},
        {"backButton", [this] { backButtonClick(); }},
        {"yesButton", [this] { yesButtonClick(); }},
        {"noButton", [this] { noButtonClick(); }},
        {"exitCloseButton", [this] { exitCloseButton(); }},
    };
    for (const auto& [name, action] : plain) {
        if (auto* button = platform::ui::find<Button>(root, name)) {
            buttons_.push_back(button->onClick.subscribe(action));
        }
    }
    // The panel starts hidden, after its widgets are bound, and stays so until one of the two show
    // methods opens it.
    root.setActive(false);
}

// The server's events are static and outlive this view, and their callbacks hold `this`, so the
// subscriptions must go before the view does.
void PrivateTableShareView::onDestroy() {
    events_.clear();
    buttons_.clear();
}

void PrivateTableShareView::update(const platform::Time&) {
    if (!stage().backHeld()) return;
    // The key is reported for as long as it is held. With the confirmation already up, nothing
    // more is done, so one long press does not replay the sound and the opening animation on each
    // frame.
    if (auto* exit = privatRoomExitPanel.get(); exit && exit->activeSelf()) return;
    backButtonClick();
}

// --- opening ---

void PrivateTableShareView::showForCreatRoom() {
    open(Form::Host);
}

void PrivateTableShareView::showForJoinRoom() {
    open(Form::Guest);
}

// Both forms share this path and differ in the Start button alone. Subscribing comes first, so the
// handlers are in place before the panel is shown.
void PrivateTableShareView::open(Form form) {
    listen();
    node().setActive(true);
    node().setAsLastSibling();
    // hide() leaves the confirmation as it was, so one still open from an earlier showing is
    // closed here.
    if (auto* exit = privatRoomExitPanel.get()) exit->setActive(false);
    if (auto* start = startPrivateGame.get()) start->setActive(form == Form::Host);
    const model::User* user = signedInUser();
    // Without a signed-in user the panel is still open, but its labels and picture keep what they
    // had.
    if (!user) return;
    dialog::setText(createRoomCode, context_.store.get(PKeys::CODE));
    dialog::setText(fullName, user->fullName);
    dialog::setText(entryAmount,
                    platform::codec::floatText(context_.store.get(PKeys::ENTRY_AMOUNT)));
    showPlayer(userImage.get(), user->image);
}

void PrivateTableShareView::hide() {
    node().setActive(false);
}

void PrivateTableShareView::listen() {
    // The subscriptions outlast hide(), so a second opening must not add another set; otherwise
    // each event would be handled twice.
    if (!events_.empty()) return;
    using S = ServerManager;
    events_.push_back(
        S::PrivatePlayerListEventer.subscribe([this](const VNT::VNObject& p) { onPlayerList(p); }));
    events_.push_back(
        S::PrivateUnJoinResponseEventer.subscribe([this](const VNT::VNObject& p) { onUnJoin(p); }));
    events_.push_back(
        S::CodeExpiredEventer.subscribe([this](const VNT::VNObject& p) { onCodeExpired(p); }));
    events_.push_back(
        S::JoinRoomEventer.subscribe([this](const VNT::VNObject& p) { onRoomJoined(p); }));
    events_.push_back(
        S::PrivateStartResponseEventer.subscribe([this](const VNT::VNObject& p) { onStart(p); }));
}

void PrivateTableShareView::showPlayer(Image* picture, const std::string& image) {
    if (picture) showProfilePicture(context_.gameUtil, *picture, image);
}

// --- the table ---

void PrivateTableShareView::onPlayerList(const VNT::VNObject& param) {
    // Each list replaces the previous one whole. Clearing all the slots first makes a friend who
    // left disappear, and the record is kept because onRoomJoined counts its players.
    privatePlayerList = readParam<model::PrivatePlayerList>(param);
    for (auto& slot : privateTablePlayerShareView) {
        dialog::setText(slot.fullName, "");
        if (auto* picture = slot.playerImage.get()) picture->node().setActive(false);
    }
    const model::User* user = signedInUser();
    std::size_t next = 0;
    for (const model::PrivatePlayer& player : privatePlayerList->PLAYER) {
        // The signed-in player has a place outside the slots and is skipped. For a list A, B, me,
        // C the slots get A, B and C, with no gap where "me" stood.
        if (user && player.userName == user->userName) continue;
        // Players beyond the three slots are not shown, which also keeps the index inside the
        // array.
        if (next == kSlots) break;
        auto& slot = privateTablePlayerShareView[next++];
        dialog::setText(slot.fullName, player.fullName);
        if (auto* picture = slot.playerImage.get()) {
            showPlayer(picture, player.image);
            picture->node().setActive(true);
        }
    }
}

void PrivateTableShareView::shareClick() {
    if (ShareManager::instance) {
        ShareManager::instance->ShareSocialMedia();
    } else {
        platform::Log::error("private table: no share sheet");
    }
}

void PrivateTableShareView::requestWithCode(void (ServerManager::*request)(const VNT::VNObject&)) {
    stage().playClickSound();
    // This test comes before the call through `Instance`. The code is read from the store at the
    // moment of the click, so it is the current one, not the one shown at opening.
    if (!ServerManager::connected()) {
        showMessage(lang::text(lang::Key::connection_lost));
        return;
    }
    (ServerManager::Instance->*request)(GameParams::privateCode(context_.store.get(PKeys::CODE)));
}

void PrivateTableShareView::startGamePrivate() {
    requestWithCode(&ServerManager::PrivateStartRequest);
}

void PrivateTableShareView::onStart(const VNT::VNObject& param) {
    const auto answer = readParam<model::Responce>(param);
    // A granted start is followed by the room-join answer.
    if (!answer.status) showMessage(answer.message.value_or(""));
}

void PrivateTableShareView::onRoomJoined(const VNT::VNObject& param) {
    // Only the room of this table: another panel answers other joins.
    if (context_.store.get(PKeys::CODE).empty()) return;
    // On a grant, enterRoom has already stored the room's values and begun opening the board when
    // it returns; what follows is reporting.
    const auto answer =
        SceneController::enterRoom(param, context_.store, context_.scenes, context_.gameUtil);
    if (!answer.status) {
        showMessage(answer.message.value_or(""));
        return;
    }
    // The count is of the whole list, the signed-in player included when listed, and 0 if no list
    // has arrived yet.
    const auto players =
        privatePlayerList ? static_cast<std::int32_t>(privatePlayerList->PLAYER.size()) : 0;
    if (context_.hooks) context_.hooks->logEvent("Board", "Play_With_Friend", players);
}

void PrivateTableShareView::onCodeExpired(const VNT::VNObject& param) {
    const auto answer = readParam<model::Responce>(param);
    // A false status means the expiry does not apply: the message is shown and the table keeps its
    // code.
    if (!answer.status) {
        showMessage(answer.message.value_or(""));
        return;
    }
    // From here on onRoomJoined ignores join answers, since the blank code says there is no table.
    context_.store.set(PKeys::CODE, "");
    if (RequirePlayerNotFoundView::instance) {
        RequirePlayerNotFoundView::instance->show(answer.message.value_or(""));
    }
}

// --- leaving ---

void PrivateTableShareView::backButtonClick() {
    stage().playClickSound();
    if (auto* exit = privatRoomExitPanel.get()) {
        exit->setActive(true);
        exit->setAsLastSibling();
        // Without a tween runner the confirmation simply appears, as it was made active above.
        if (auto* tweens = stage().tweens()) platform::anim::openScreen(*tweens, *exit);
    }
}

void PrivateTableShareView::noButtonClick() {
    stage().playClickSound();
    if (auto* exit = privatRoomExitPanel.get()) exit->setActive(false);
}

void PrivateTableShareView::exitCloseButton() {
    noButtonClick();
}

// Sends the request and changes nothing on screen; the panel is left in onUnJoin when the server
// agrees.
void PrivateTableShareView::yesButtonClick() {
    requestWithCode(&ServerManager::PrivateUnJoinRequest);
}

void PrivateTableShareView::onUnJoin(const VNT::VNObject& param) {
    const auto answer = readParam<model::Responce>(param);
    if (!answer.status) {
        // A refused leave closes the confirmation and keeps the code, so the player is back at a
        // working table.
        if (auto* exit = privatRoomExitPanel.get()) exit->setActive(false);
        showMessage(answer.message.value_or(""));
        return;
    }
    // The code is blanked before the lobby loads, so the new lobby does not find the table that
    // was just left.
    context_.store.set(PKeys::CODE, "");
    if (auto loaded = context_.scenes.load(Constants::Scene::LOBBY_SCENE); !loaded) {
        platform::Log::error("private table: " + loaded.error());
    }
}

}  // namespace LudoGame
