/*
 * Converts between decimal text and whole hundredths using integer arithmetic only, so no amount
 * suffers floating-point rounding. Parsing splits the text at its first point and checks each part
 * digit by digit.
 */
#include "server/web/Rupees.h"

namespace server::web {

std::optional<Money> parseRupees(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view cents =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || whole.size() > 9) return std::nullopt;
    // A point must be followed by digits, so "12." is refused; a second point fails the digit
    // check below.
    if (point != std::string_view::npos && (cents.empty() || cents.size() > 2)) return std::nullopt;
    Money value = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    value *= 100;
    Money fraction = 0;
    for (const char c : cents) {
        if (c < '0' || c > '9') return std::nullopt;
        fraction = fraction * 10 + (c - '0');
    }
    // One decimal means tenths: "12.5" gives 1200 + 50 = 1250.
    if (cents.size() == 1) fraction *= 10;
    return value + fraction;
}

std::string rupeeText(Money amount) {
    std::string text = std::to_string(amount / 100);
    if (const Money cents = amount % 100; cents != 0) {
        text += '.';
        // Both digits are written, so 1205 becomes "12.05".
        text += static_cast<char>('0' + cents / 10);
        text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

}  // namespace server::web
