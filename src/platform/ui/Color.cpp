/*
 * Converts colours between float channels and hex text by way of integers from 0 to 255.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::ui {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int toByte(float channel) {
    // Clamping keeps each channel to two hex digits, which the ten-character buffer in toHex
    // relies on: '#', eight digits and the terminator. 0.5 gives 127.5, rounded to 128 and written
    // as 80.
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::optional<Color> Color::parse(std::string_view hex) {
    if (hex.empty() || hex[0] != '#') return std::nullopt;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 255, so a six-digit colour comes out opaque.
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        const int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    return rgb8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string Color::toHex() const {
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", toByte(r), toByte(g), toByte(b),
                  toByte(a));
    return text;
}

}  // namespace platform::ui
