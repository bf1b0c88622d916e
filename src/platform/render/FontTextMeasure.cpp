/*
 * Measures a text by having it made at its drawn pixel size, then dividing by the scale.
 */
#include "platform/render/FontTextMeasure.h"

#include <cmath>

namespace platform::render {

ui::Vec2 FontTextMeasure::measure(std::string_view text, const ui::Label& label,
                                  float wrapWidth) const {
    const float scale = scale_ ? scale_() : 1.0f;
    TextStyle style;
    style.font = label.font();
    style.pixelSize = static_cast<int>(std::lround(label.fontSize() * scale));
    // A narrow width must not round to 0, which is the value for no wrapping.
    style.wrapWidth =
        wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(wrapWidth * scale))) : 0;
    style.align = ui::HorizontalAlign::Left;
    const Texture* drawn = text.empty() ? nullptr : texts_.get(text, style);
    // Without a texture or a positive scale, the estimate answers.
    if (!drawn || scale <= 0) return ui::estimateText(text, label, wrapWidth);
    return {static_cast<float>(drawn->width) / scale, static_cast<float>(drawn->height) / scale};
}

}  // namespace platform::render
