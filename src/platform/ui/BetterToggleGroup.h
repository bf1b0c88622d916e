#pragma once
// An exclusive group over the toggles on its node's direct children: at most
// one of them is on.
//
// When a child toggle turns on, the others are turned off and, 0.1 s of game
// time later, `OnChange` is raised with the first child toggle that is on at
// that moment (nothing is raised if none is). Every turn-on schedules its
// own report. `select(name)` turns on the child toggle of that node name and
// the others off; a toggle that is already on does not turn on again, so
// selecting it raises nothing. Pending reports are dropped when the group is
// destroyed. Main thread only.

#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Component.h"

namespace platform::ui {

class Toggle;

class BetterToggleGroup : public Component {
  public:
    static constexpr double kReportDelay = 0.1;  // seconds

    // False when no child toggle has that name.
    bool select(std::string_view name);
    // The first child toggle that is on, nullptr when none is.
    Toggle* firstOn() const;
    // Turns every child toggle off (raises nothing).
    void setAllTogglesOff();

    Event<Toggle&> OnChange;

  private:
    friend class Toggle;
    void toggleTurnedOn(Toggle& toggle);
    void report();

    TimerGroup reports_;
};

}  // namespace platform::ui
