/*
 * Turns a chat message from the server into something seen on a seat. received() handles a refusal
 * first, then picks a text bubble or an emoji by the message type; both need the sender to have a
 * seat. The emoji waits for its picture before it flies, and the callbacks that run later hold
 * refs and check them, as nodes may be gone by then.
 */
#include "board/BoardChat.h"

#include "board/BoardView.h"
#include "board/ChatPhrases.h"
#include "board/PlayerView.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Placement.h"
#include "session/EventParams.h"

namespace LudoGame {

namespace anim = platform::anim;
namespace ui = platform::ui;
using Ludo::model::ChatData;

namespace board {

// With local user a, a phrase from b to c is hidden if c has a seat and shown if not; one from b
// to b is shown either way.
bool phraseShown(std::string_view from, std::string_view to, std::string_view localUser,
                 bool receiverSeated) {
    const bool between = localUser != from && localUser != to && from != to;
    return !(receiverSeated && between);
}

}  // namespace board

void BoardChat::received(const VNT::VNObject& param) {
    const auto& json = param.toJson();
    // Only a status that is present and false marks a refusal; a message without one is read as
    // chat.
    if (json.contains("status") && !param.toJson().value("status", true)) {
        board_.hooks().showMessage(param.GetUtfString("message"));
        return;
    }
    const auto chat = readParam<ChatData>(param);
    switch (chat.type) {
        case ChatData::Type::EMOJI:
            showEmoji(chat);
            break;
        case ChatData::Type::CHAT:
            showPhrase(chat);
            break;
    }
}

void BoardChat::showPhrase(const ChatData& chat) {
    PlayerView* sender = board_.seatOfUser(chat.from);
    if (!sender) return;
    if (!board::phraseShown(chat.from, chat.to, board_.localUserName(),
                            board_.seatOfUser(chat.to) != nullptr)) {
        return;
    }
    ui::Node& bubble = *sender->chatTextShowImage;
    auto& tweens = board_.context().tweens;
    // Stops the sequence still running on this bubble, whose last steps would shrink and hide the
    // new text.
    tweens.kill(bubble);
    sender->chatText->setText(chat::shownText(chat.MESSAGE));
    bubble.setActive(true);
    tweens
        .play(bubble,
              anim::sequence(anim::scaleTo(bubble, 0.0f, kBubbleStep),
                             anim::scaleTo(bubble, 1.2f, kBubbleStep),
                             anim::scaleTo(bubble, 1.0f, kBubbleStep), anim::delay(kBubbleStay),
                             anim::scaleTo(bubble, 0.0f, kBubbleFade)))
        .onComplete([ref = ui::NodeRef(bubble)] {
            if (ui::Node* n = ref.get()) n->setActive(false);
        });
}

void BoardChat::showEmoji(const ChatData& chat) {
    PlayerView* sender = board_.seatOfUser(chat.from);
    if (!sender) return;
    PlayerView* receiver = board_.seatOfUser(chat.to);
    // Without a seated receiver the emoji flies to the sender's own picture.
    if (!receiver) receiver = sender;
    ui::Ref<PlayerView> from(*sender);
    ui::Ref<PlayerView> to(*receiver);
    board_.hooks().loadEmoji(chat.MESSAGE, [this, from, to](std::string sprite) {
        if (from.get() && to.get()) flyEmoji(*from.get(), *to.get(), sprite);
    });
}

void BoardChat::flyEmoji(PlayerView& from, PlayerView& to, const std::string& sprite) {
    ui::Node& spot = *from.emojiImage;
    ui::Node& seat = from.node();
    auto& tweens = board_.context().tweens;
    auto& home = emojiHome_[static_cast<std::size_t>(from.seatIndex())];
    tweens.kill(spot);
    // A flight that was cut short leaves the spot under the board's root, so it returns to its
    // seat before the home position is applied.
    if (spot.parent() != &seat) spot.setParent(seat);
    // Stored on the first flight only, while the spot is still at rest; a later reading could
    // catch it away from home.
    if (!home) home = spot.position();
    spot.setPosition(*home);
    spot.setSizeDelta({kEmojiSize, kEmojiSize});
    if (auto* picture = spot.getComponent<ui::Image>()) {
        picture->setSprite(sprite);
        picture->setAspect(ui::AspectMode::Preserve);
    }
    spot.setActive(true);
    // It flies over every seat: on the board's root for the flight.
    const ui::Vec2 start = ui::canvasCentre(spot);
    spot.setParent(board_.node());
    // Positions are relative to the parent, so the centre taken before the move is converted to
    // keep the spot where it was on the canvas.
    spot.setPosition(ui::positionCentredAt(spot, start));
    const ui::Vec2 target = ui::positionCentredAt(spot, ui::canvasCentre(to.PlayerImage->node()));
    tweens
        .play(spot,
              anim::sequence(anim::moveTo(spot, target, kEmojiFlight), anim::delay(kEmojiStay)))
        .onComplete([spotRef = ui::NodeRef(spot), seatRef = ui::NodeRef(seat), rest = *home] {
            ui::Node* n = spotRef.get();
            ui::Node* s = seatRef.get();
            if (!n || !s) return;
            n->setParent(*s);
            n->setPosition(rest);
            if (auto* picture = n->getComponent<ui::Image>()) picture->setSprite("");
            n->setActive(false);
        });
}

}  // namespace LudoGame
