/*
 * Estimates a text's size in one pass over its bytes, counting characters per line and lines,
 * without any font data.
 */
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

Vec2 estimateText(std::string_view text, const Label& label, float wrapWidth) {
    const float advance = label.fontSize() * 0.6f;
    const float lineHeight = label.fontSize() * 1.2f;
    // Font size 20 gives an advance of 12, so a width of 100 holds 8 characters; at least one
    // always fits.
    const int perLine = wrapWidth > 0 ? std::max(1, static_cast<int>(wrapWidth / advance)) : 0;
    int lines = 1;
    int widest = 0;
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if ((ch & 0xC0) == 0x80) continue;  // continues a UTF-8 sequence
        if (ch == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        // Wraps only when another character arrives, so a line filled exactly adds no empty line.
        if (perLine > 0 && column == perLine) {
            ++lines;
            column = 0;
        }
        widest = std::max(widest, ++column);
    }
    return {static_cast<float>(widest) * advance, static_cast<float>(lines) * lineHeight};
}

}  // namespace platform::ui
