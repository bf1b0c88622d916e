#pragma once
// A clickable widget: `onClick` is raised on a click while the button is
// interactable and active (a non-interactable button is drawn with its
// disabled colour and ignores clicks). It plays no sound itself; screens'
// handlers do, as they choose. Main thread only.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class Button : public Selectable {
  public:
    Event<> onClick;

  protected:
    void clicked() override { onClick.raise(); }
};

}  // namespace platform::ui
