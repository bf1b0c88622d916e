/*
 * Walks the node tree to find the toggles a group governs and to keep at most one of them on.
 * Selecting, clearing and reporting share one visitor walk: a visitor returning true ends it at
 * that toggle, one returning false lets it run through all members.
 */
#include "platform/ui/BetterToggleGroup.h"

#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Toggle.h"

namespace platform::ui {

Toggle* BetterToggleGroup::findIn(const Node& node,
                                  const std::function<bool(Toggle&)>& visit) const {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Node& child = *node.child(i);
        // Tested before the nested-group check, so a toggle on the same node as a nested group is
        // still visited here; only what lies below that node is skipped.
        if (Toggle* t = child.getComponent<Toggle>(); t && visit(*t)) return t;
        if (child.getComponent<BetterToggleGroup>()) continue;  // a nested group's own members
        if (Toggle* t = findIn(child, visit)) return t;
    }
    return nullptr;
}

Toggle* BetterToggleGroup::findMember(const std::function<bool(Toggle&)>& visit) const {
    return findIn(node(), visit);
}

Toggle* BetterToggleGroup::firstOn() const {
    return findMember([](Toggle& t) { return t.isOn(); });
}

void BetterToggleGroup::setAllTogglesOff() {
    findMember([](Toggle& t) {
        t.setIsOn(false);
        return false;
    });
}

bool BetterToggleGroup::select(std::string_view name) {
    Toggle* chosen = findMember([name](Toggle& t) { return t.node().name() == name; });
    if (!chosen) return false;
    findMember([chosen](Toggle& t) {
        if (&t != chosen) t.setIsOn(false);
        return false;
    });
    chosen->setIsOn(true);
    return true;
}

void BetterToggleGroup::toggleTurnedOn(Toggle& toggle) {
    findMember([&toggle](Toggle& t) {
        if (&t != &toggle) t.setIsOn(false);
        return false;
    });
    // The callback captures `this`, so its timer is kept in the group's own TimerGroup.
    reports_.add(
        stage().loop().scheduler().after(platform::Seconds(kReportDelay), [this] { report(); }));
}

void BetterToggleGroup::report() {
    // A group marked for destruction exists until the frame ends, so a report can still come due.
    if (destroying()) return;
    if (Toggle* t = firstOn()) OnChange.raise(*t);
}

}  // namespace platform::ui
