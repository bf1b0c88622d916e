#pragma once
// A picture on a node: the sprite key (what the content layer resolves to a
// texture; empty draws a plain rectangle of the colour), the tint colour,
// the fill amount (0..1: the share of the picture shown, for progress rings
// and bars, along `fillMethod` from `fillOrigin`), whether the picture
// keeps its aspect inside the node's rectangle, and the corner radii of a
// plain rectangle (chat bubbles). State only; the renderer draws it. Main
// thread only.

#include <algorithm>
#include <array>
#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class AspectMode { Stretch, Preserve };

// Radii in canvas units: top-left, top-right, bottom-right, bottom-left.
using CornerRadii = std::array<float, 4>;

class Image : public Graphic {
  public:
    Image() = default;
    explicit Image(std::string sprite) : sprite_(std::move(sprite)) {}

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string key) { setDrawn(sprite_, std::move(key)); }
    float fillAmount() const { return fill_; }
    void setFillAmount(float amount) { setDrawn(fill_, std::clamp(amount, 0.0f, 1.0f)); }
    FillMethod fillMethod() const { return method_; }
    void setFillMethod(FillMethod m) { setDrawn(method_, m); }
    AspectMode aspect() const { return aspect_; }
    void setAspect(AspectMode a) { setDrawn(aspect_, a); }
    bool preserveAspect() const { return aspect_ == AspectMode::Preserve; }
    // Rounds the corners of a plain rectangle (an image without a sprite);
    // a picture keeps its own shape.
    const CornerRadii& cornerRadii() const { return radii_; }
    void setCornerRadii(CornerRadii radii) { radii_ = radii; }

  private:
    std::string sprite_;
    float fill_ = 1;
    FillMethod method_ = FillMethod::Horizontal;
    AspectMode aspect_ = AspectMode::Stretch;
    CornerRadii radii_{};
};

}  // namespace platform::ui
