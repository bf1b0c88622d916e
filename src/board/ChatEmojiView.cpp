/*
 * Runs the chat panel on a loaded node tree: awake() finds the parts by name, wires the buttons
 * and leaves the panel hidden. show() aims it at a seat kept in `pv`, and the send handlers read
 * that seat and the stored room name at the moment of the tap. Sending does not close the panel;
 * the chat subscription taken in show() does, through hide(). Both tabs go through selectTab(),
 * which also guards the one-time emoji fetch.
 */
#include "board/ChatEmojiView.h"

#include "account/lang/TextLocalization.h"
#include "board/BoardView.h"
#include "board/ChatPhrases.h"
#include "board/EmojiPanal.h"
#include "board/PlayerView.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"

namespace LudoGame {

namespace ui = platform::ui;

namespace {

// Empty text counts as blank too, because the search then finds nothing: "" and " \n" are blank, "
// a " is not.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

ui::NodeRef part(ui::Node& root, std::string_view name) {
    return ui::NodeRef(ui::findNode(root, name));
}

ui::Ref<ui::Button> button(ui::Node& root, std::string_view name) {
    return ui::Ref<ui::Button>(ui::find<ui::Button>(root, name));
}

}  // namespace

void ChatEmojiView::awake() {
    ui::Node& root = node();
    popUp_ = part(root, "popUp");
    chatButton = button(root, "chatButton");
    emojiButton = button(root, "emojiButton");
    chatPopUp = part(root, "chatPopUp");
    emojiPopUp = part(root, "emojiPopUp");
    writeChatPanel = part(root, "writeChatPanel");
    message = ui::Ref<ui::InputField>(ui::find<ui::InputField>(root, "message"));
    if (ui::Node* page = emojiPopUp.get()) {
        emojiPanal = ui::Ref<EmojiPanal>(page->addComponent<EmojiPanal>(
            board_.hooks(), emojiItemLayout_, [this](const Emoji& e) { emojiClick(e); }));
    }
    if (ui::Node* page = chatPopUp.get()) {
        // A phrase's key serves three times: as the button's node name in the layout, as the
        // caption's text key and as the message sent. A phrase without a button in the layout is
        // skipped.
        for (const chat::Phrase& phrase : chat::presetPhrases()) {
            auto* button = ui::find<ui::Button>(*page, phrase.key);
            if (!button) continue;
            if (auto* caption = ui::find<ui::Label>(button->node(), "caption")) {
                caption->node().addComponent<lang::TextLocalization>(std::string(phrase.key));
            }
            const std::string key(phrase.key);
            buttons_.push_back(button->onClick.subscribe([this, key] { fixChatClick(key); }));
        }
    }
    if (auto* tab = chatButton.get()) {
        buttons_.push_back(tab->onClick.subscribe([this] { chatButtonClick(); }));
    }
    if (auto* tab = emojiButton.get()) {
        buttons_.push_back(tab->onClick.subscribe([this] { emojiButtonClick(); }));
    }
    if (auto* back = ui::find<ui::Button>(root, "backButton")) {
        buttons_.push_back(back->onClick.subscribe([this] { backButtonClick(); }));
    }
    if (auto* sendButton = ui::find<ui::Button>(root, "sendButton")) {
        buttons_.push_back(sendButton->onClick.subscribe([this] { sendMessageClick(); }));
    }
    // The starting tab is set before the panel goes inactive, so the first show() finds the emoji
    // page selected.
    selectTab(false);
    root.setActive(false);
}

void ChatEmojiView::onDisable() {
    // Covers the panel being switched off without hide(), so that a hidden panel does not keep
    // reacting to chat messages.
    chatArrived_ = {};
}

// --- opening and tabs ---

void ChatEmojiView::show(PlayerView& seat) {
    pv = ui::Ref<PlayerView>(seat);
    board_.hooks().playSound(BoardSound::popUpMusic);
    if (auto* field = message.get()) field->setText("");
    node().setActive(true);
    node().setAsLastSibling();
    if (ui::Node* popUp = popUp_.get()) platform::anim::openPopUp(board_.context().tweens, *popUp);
    // The tab last used stays selected. When it is the emoji page, selecting it again gives the
    // fetch its chance, since selectTab() holds it back while the panel is inactive; hence
    // setActive(true) has to come first.
    if (auto* page = emojiPopUp.get(); page && page->activeSelf()) selectTab(false);
    // Any chat message closes the panel: it has been sent, or somebody spoke.
    chatArrived_ = ServerManager::ChatRequestResponseEventer.subscribe(
        [this](const VNT::VNObject&) { hide(); });
}

void ChatEmojiView::hide() {
    // Unsubscribing at once, not when the animation ends, keeps further chat messages from
    // starting the closing again.
    chatArrived_ = {};
    ui::Node* popUp = popUp_.get();
    if (!popUp) {
        node().setActive(false);
        return;
    }
    platform::anim::closePopUp(board_.context().tweens, *popUp)
        .onComplete([panel = ui::NodeRef(node())] {
            if (ui::Node* n = panel.get()) n->setActive(false);
        });
}

void ChatEmojiView::selectTab(bool chat) {
    if (auto* page = chatPopUp.get()) page->setActive(chat);
    if (auto* page = emojiPopUp.get()) page->setActive(!chat);
    const std::pair<ui::Button*, bool> tabs[] = {{chatButton.get(), chat},
                                                 {emojiButton.get(), !chat}};
    for (const auto& [tab, on] : tabs) {
        if (auto* image = tab ? tab->node().getComponent<ui::Image>() : nullptr) {
            image->setColor(on ? kTabOn : kTabOff);
        }
    }
    // The emoji page's first showing fetches the list when the board's
    // preload has not filled it.
    EmojiPanal* panel = emojiPanal.get();
    if (!chat && panel && !emojiPageLoaded_ && node().activeInHierarchy()) {
        // Set even when the list is already filled, so this panel asks for the fetch at most once.
        emojiPageLoaded_ = true;
        if (panel->items.empty()) panel->loadAndUpdateEmojiFromApi();
    }
}

void ChatEmojiView::chatButtonClick() {
    stage().playClickSound();
    selectTab(true);
}

void ChatEmojiView::emojiButtonClick() {
    stage().playClickSound();
    selectTab(false);
}

void ChatEmojiView::backButtonClick() {
    stage().playClickSound();
    hide();
}

void ChatEmojiView::enableTypedChat() {
    if (auto* row = writeChatPanel.get()) row->setActive(true);
}

// --- sending ---

std::string ChatEmojiView::receiver() const {
    const PlayerView* seat = pv.get();
    // A seat that no longer exists gives an empty receiver name; the request is still sent.
    return seat ? seat->userName : std::string();
}

std::string ChatEmojiView::roomName() const {
    return board_.context().store.get(Constants::PKeys::ROOM_NAME);
}

void ChatEmojiView::fixChatClick(std::string_view phraseKey) {
    stage().playClickSound();
    board_.context().requests.chatRequest(
        GameParams::textChat(receiver(), std::string(phraseKey), roomName()));
}

void ChatEmojiView::sendMessageClick() {
    stage().playClickSound();
    // A missing input field reads as empty text, so nothing is sent. Otherwise the text goes out
    // untrimmed, and the field keeps it until the next show().
    const std::string text = message.get() ? message->text() : "";
    if (blank(text)) return;
    board_.context().requests.chatRequest(GameParams::textChat(receiver(), text, roomName()));
}

void ChatEmojiView::emojiClick(const Emoji& emoji) {
    stage().playClickSound();
    board_.context().requests.chatRequest(
        GameParams::emojiChat(receiver(), emoji.prefabId, emoji.amount, emoji.payType, roomName()));
}

}  // namespace LudoGame
