#pragma once
// The size a label's text takes when drawn, for screens that size a box to
// its text (chat bubbles). The renderer's fonts answer when a front end has
// set one on the stage (`Stage::setTextMeasure`); without one (headless
// runs) `estimateText` answers from the number of characters, erring wide.
// Main thread only.

#include <string_view>

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

namespace platform::ui {

class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // The size in canvas units of `text` drawn in `label`'s font and size,
    // wrapped at `wrapWidth` (0: only at line breaks).
    virtual Vec2 measure(std::string_view text, const Label& label, float wrapWidth) const = 0;
};

// An estimate: 0.6 of the font size per character, lines of 1.2 font sizes,
// breaking where a line would pass `wrapWidth`.
Vec2 estimateText(std::string_view text, const Label& label, float wrapWidth);

}  // namespace platform::ui
