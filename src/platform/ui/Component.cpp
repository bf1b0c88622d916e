/*
 * Keeps a component's lifecycle flags and calls its hooks as they change. Enabling takes effect at
 * once through refreshLive(), while destroy() only marks the component and queues it with the
 * stage.
 */
#include "platform/ui/Component.h"

#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace platform::ui {

Stage& Component::stage() const {
    return node_->stage();
}

void Component::drawChanged() {
    if (node_) node_->stage().markDrawChanged();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshLive();
}

void Component::destroy() {
    if (dying_) return;
    dying_ = true;
    stage().queueDestroy(*this);
    drawChanged();
}

bool Component::destroying() const {
    return dying_ || node_->destroying();
}

void Component::refreshLive() {
    const bool want = enabled_ && !finished_ && node_->activeInHierarchy();
    if (want == live_) return;
    // Stored before the hook runs, so a hook that leads back here compares against the new state.
    live_ = want;
    drawChanged();
    if (!started_) stage().refreshWaiting(*this);
    if (want) {
        onEnable();
    } else {
        onDisable();
    }
}

void Component::finish() {
    if (finished_) return;
    // Set first, so a nested call returns early and refreshLive() can't make the component live
    // again.
    finished_ = true;
    if (live_) {
        live_ = false;
        onDisable();
    }
    onDestroy();
}

}  // namespace platform::ui
