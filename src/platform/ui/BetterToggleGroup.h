#pragma once
// An exclusive group over the toggles below its node: at most one of them is
// on. A toggle belongs to the nearest group above it, so groups may nest
// (rows built under a list container join the container's group).
//
// When a member turns on, the others are turned off and, 0.1 s of game time
// later, `OnChange` is raised with the first member (depth first) that is on
// at that moment (nothing is raised if none is). Every turn-on schedules its
// own report. `select(name)` turns on the member on the node of that name and
// the others off; a toggle that is already on does not turn on again, so
// selecting it raises nothing. Pending reports are dropped when the group is
// destroyed. Main thread only.

#include <functional>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Component.h"

namespace platform::ui {

class Node;
class Toggle;

class BetterToggleGroup : public Component {
  public:
    static constexpr double kReportDelay = 0.1;  // seconds

    // False when no member is on a node of that name.
    bool select(std::string_view name);
    // The first member that is on, nullptr when none is.
    Toggle* firstOn() const;
    // Turns every member off (raises nothing).
    void setAllTogglesOff();

    Event<Toggle&> OnChange;

  private:
    friend class Toggle;
    void toggleTurnedOn(Toggle& toggle);
    void report();
    // Calls `visit` for each member, depth first, until it returns true;
    // returns the member it stopped at.
    Toggle* findMember(const std::function<bool(Toggle&)>& visit) const;
    Toggle* findIn(const Node& node, const std::function<bool(Toggle&)>& visit) const;

    TimerGroup reports_;
};

}  // namespace platform::ui
