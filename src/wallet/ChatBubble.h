#pragma once
// The rules of the support chat's bubbles: short messages padded with
// blanks so that their bubbles are not narrower than the time under them,
// long ones wrapped inside the bubble, own messages on the right in light
// green and the others on the left in white, and the corner radii of the
// boxes by where a message came from. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "session/model/DateTime.h"

namespace LudoGame::bubble {

// Messages longer than this many characters wrap inside their bubble.
inline constexpr std::size_t kWrapAfter = 35;
// Messages of at most this many characters are padded.
inline constexpr std::size_t kPadUpTo = 14;

inline constexpr platform::ui::Color kOwnColour = platform::ui::Color::rgb8(100, 240, 100);
inline constexpr platform::ui::Color kOtherColour{1, 1, 1, 1};

// How the message reached the screen.
enum class Origin { Fetched, Pushed };
enum class Side { Left, Right };

// The number of characters (code points) of UTF-8 `text`.
std::size_t characters(std::string_view text);
// The message with 34 − 2 × its length blanks after it when it has at most
// 14 characters; otherwise as it is.
std::string padded(std::string_view message);
bool wraps(std::string_view message);
// What the bubble's text shows: a line break, then the padded message.
std::string shownText(std::string_view message);

Side side(bool own);
platform::ui::Color boxColour(bool own);
// The box's corner radii (top-left, top-right, bottom-right, bottom-left);
// nothing keeps the template's.
std::optional<platform::ui::CornerRadii> cornerRadii(bool own, Origin origin);

// The time under a message, in the device's local time ("25 Dec 2026, 10:19").
std::string timeText(Ludo::model::DateTime at);

}  // namespace LudoGame::bubble
