#pragma once
// The base of widgets that take pointer input (Button, Toggle, InputField,
// Dropdown): an interactable flag, the disabled tint the renderer uses when
// not interactable, and the click that the Stage routes to the topmost one
// under the pointer. `click()` may also be called directly (tests, keys);
// it does nothing unless the widget is interactable and active. Main thread
// only.

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"

namespace platform::ui {

class Selectable : public Component {
  public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { setDrawn(interactable_, on); }
    // Interactable, enabled and on an active node that is not being destroyed.
    bool acceptsInput() const { return interactable_ && isActiveAndEnabled() && !destroying(); }

    Color disabledColor() const { return disabledColor_; }
    void setDisabledColor(Color c) { setDrawn(disabledColor_, c); }
    // Held down by the pointer (for the renderer's pressed look).
    bool pressed() const { return pressed_; }

    void click() {
        if (acceptsInput()) clicked();
    }

  protected:
    virtual void clicked() {}

  private:
    friend class Stage;
    void setPressed(bool on) { setDrawn(pressed_, on); }

    bool interactable_ = true;
    bool pressed_ = false;
    Color disabledColor_ = Color::rgb8(200, 200, 200, 128);
};

}  // namespace platform::ui
