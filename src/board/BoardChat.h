#pragma once
// What the board shows of the room's chat (the game server's "ChatRequest"
// relays): a phrase or typed message in a bubble on the sender's seat, an
// emoji flying from the sender's seat to the receiver's picture, and the
// server's refusal of what the local player sent (a short balance, a typed
// message outside a private table, sending too fast) in the message dialog.
//
// Bubble: shown with the text, scaled to 0, 1.2 and 1 (0.125 s each), kept
// 5 s, scaled to 0 in 0.3 s and hidden; a new one on the same seat stops the
// old one. Emoji: once its picture is there the sender's spot shows it at
// 200 × 200, flies to the receiver's picture in 1 s (the sender's own when
// the receiver is not at the board), stays 4 s and goes home empty. Owned by
// the board. Main thread only.

#include <array>
#include <optional>
#include <string_view>

#include "net/VNObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Geometry.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

class BoardView;
class PlayerView;

namespace board {

// Whether a phrase from `from` to `to` is shown on a board whose player is
// `localUser`: hidden only between two others, one of them seated here.
bool phraseShown(std::string_view from, std::string_view to, std::string_view localUser,
                 bool receiverSeated);

}  // namespace board

class BoardChat {
  public:
    static constexpr platform::Seconds kBubbleStep{0.125};
    static constexpr platform::Seconds kBubbleStay{5};
    static constexpr platform::Seconds kBubbleFade{0.3};
    static constexpr platform::Seconds kEmojiFlight{1};
    static constexpr platform::Seconds kEmojiStay{4};
    static constexpr float kEmojiSize = 200;

    explicit BoardChat(BoardView& board) : board_(board) {}

    // `ChatRequestResponseEventer`: a relayed message or a refusal.
    void received(const VNT::VNObject& param);

  private:
    void showPhrase(const Ludo::model::ChatData& chat);
    void showEmoji(const Ludo::model::ChatData& chat);
    void flyEmoji(PlayerView& from, PlayerView& to, const std::string& sprite);

    BoardView& board_;
    // Where each seat's emoji spot rests.
    std::array<std::optional<platform::ui::Vec2>, 4> emojiHome_;
};

}  // namespace LudoGame
