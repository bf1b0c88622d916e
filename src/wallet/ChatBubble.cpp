/*
 * Works out how a chat message is shown, from its text, side and colour to its corners and time;
 * padding and wrapping both measure with characters, so they count code points and not bytes.
 */
#include "wallet/ChatBubble.h"

#include <ctime>

namespace LudoGame::bubble {

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string padded(std::string_view message) {
    std::string out(message);
    const std::size_t n = characters(message);
    // Two characters get 30 blanks and 14 get 6. The limit also keeps the unsigned subtraction
    // from wrapping, which would begin at 18 characters.
    if (n <= kPadUpTo) out.append(34 - 2 * n, ' ');
    return out;
}

bool wraps(std::string_view message) {
    return characters(message) > kWrapAfter;
}

std::string shownText(std::string_view message) {
    std::string out = "\n";  // appended piecewise: GCC 12 warns falsely on "\n" + text
    out += padded(message);
    return out;
}

Side side(bool own) {
    return own ? Side::Right : Side::Left;
}

platform::ui::Color boxColour(bool own) {
    return own ? kOwnColour : kOtherColour;
}

std::optional<platform::ui::CornerRadii> cornerRadii(bool own, Origin origin) {
    if (own && origin == Origin::Fetched) return platform::ui::CornerRadii{20, 20, 0, 20};
    if (!own && origin == Origin::Pushed) return platform::ui::CornerRadii{20, 20, 20, 0};
    return std::nullopt;
}

std::string timeText(Ludo::model::DateTime at) {
    const std::time_t seconds = static_cast<std::time_t>(at.ms / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%d %b %Y, %H:%M", &local);
    return std::string(text, n);
}

}  // namespace LudoGame::bubble
