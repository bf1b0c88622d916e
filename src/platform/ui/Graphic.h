#pragma once
// The base of widgets the renderer draws (Label, Image): a tint colour and
// whether the graphic takes the pointer (`raycastTarget`, on by default), so
// that a pop-up's backdrop stops clicks from reaching what lies beneath.
// State only; the renderer draws it. Main thread only.

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"

namespace platform::ui {

class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void setColor(Color c) { setDrawn(color_, c); }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

  private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace platform::ui
