#pragma once
// The app's pause and resume: the front end reports what happens to the
// window (minimised, hidden, focus lost, and back) and the system's
// background and foreground notices; the first notice that takes the app
// away raises `paused`, the first that brings it back raises `resumed`, so
// each stay away is one pause and one resume however many notices it
// brings. The ad controller and the session listen. Main thread only.

#include "platform/core/Event.h"

namespace platform::device {

enum class WindowNotice {
    Minimised,
    Hidden,
    FocusLost,
    EnteringBackground,
    Restored,
    Shown,
    FocusGained,
    EnteredForeground,
};

class AppLifecycle {
  public:
    void notice(WindowNotice notice);
    bool isPaused() const { return paused_; }

    Event<> paused;
    Event<> resumed;

  private:
    bool paused_ = false;
};

}  // namespace platform::device
