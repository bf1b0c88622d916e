/*
 * Keeps the on/off state, the check mark, the listeners and the group in step, with both clicks
 * and code going through `setIsOn`.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/BetterToggleGroup.h"

namespace platform::ui {

BetterToggleGroup* Toggle::group() const {
    Node* parent = node().parent();
    return parent ? parent->getComponentInParent<BetterToggleGroup>() : nullptr;
}

void Toggle::setIsOn(bool on) {
    // Also ends the recursion when a listener sets the same value again.
    if (on == isOn_) return;
    isOn_ = on;
    if (Node* g = graphic_.get()) g->setActive(on);
    onValueChanged.raise(on);
    if (on) {
        if (BetterToggleGroup* g = group()) g->toggleTurnedOn(*this);
    }
}

void Toggle::setGraphic(Node* graphic) {
    graphic_ = NodeRef(graphic);
    if (graphic) graphic->setActive(isOn_);
}

void Toggle::clicked() {
    // Only clicks are held back here; `setIsOn(false)` still turns a grouped toggle off.
    if (isOn_ && group()) return;
    setIsOn(!isOn_);
}

}  // namespace platform::ui
