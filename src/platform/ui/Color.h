#pragma once
// An RGBA colour with float channels in 0..1, as widgets store and the
// renderer draws them. `parse` reads "#rrggbb" and "#rrggbbaa" (the form used
// in layout files); `toHex` writes "#rrggbbaa". Value type; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // From 0..255 channels.
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Nothing for anything but '#' and 6 or 8 hex digits.
    static std::optional<Color> parse(std::string_view hex);
    std::string toHex() const;

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform::ui
