#pragma once
// The stage's text measure from the renderer's own fonts: a text is made
// (and kept) by the text cache at the pixel size it is drawn at, and its
// size is read back in canvas units, so a box sized by it fits the drawn
// text exactly. Not the drawing. Main thread only; the cache must outlive it.

#include <functional>

#include "platform/render/TextCache.h"
#include "platform/ui/TextMeasure.h"

namespace platform::render {

class FontTextMeasure final : public ui::TextMeasure {
  public:
    // `scale`: output pixels per canvas unit, as the next frame draws.
    FontTextMeasure(TextCache& texts, std::function<float()> scale)
        : texts_(texts), scale_(std::move(scale)) {}

    ui::Vec2 measure(std::string_view text, const ui::Label& label, float wrapWidth) const override;

  private:
    TextCache& texts_;
    std::function<float()> scale_;
};

}  // namespace platform::render
