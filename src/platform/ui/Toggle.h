#pragma once
// An on/off widget. A click flips it, except that a toggle in a
// BetterToggleGroup (the nearest one on a node above it) that is already on
// stays on, so a group never loses its choice by a click. `setIsOn` raises
// `onValueChanged` only on a real change and tells the group when the toggle
// turned on. `graphic` is the node shown while on (the check mark), kept in
// step with the state when set. Main thread only.

#include "platform/core/Event.h"
#include "platform/ui/Node.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class BetterToggleGroup;

class Toggle : public Selectable {
  public:
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    // The check mark: active exactly while the toggle is on.
    void setGraphic(Node* graphic);
    // The nearest group above this toggle's node, if any.
    BetterToggleGroup* group() const;

    Event<bool> onValueChanged;

  protected:
    void clicked() override;

  private:
    bool isOn_ = false;
    NodeRef graphic_;
};

}  // namespace platform::ui
