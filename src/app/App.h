#pragma once
// The app's run: reads the settings, opens the window and the sound, makes
// the long-lived objects (frame loop on the system clock, UI stage, tweens,
// scene manager, content catalogue, front end), loads the first scene and
// runs frames until the window closes. Returns the process exit code.
// Main thread only.

#include <chrono>

#include "app/CommandLine.h"

namespace app {

int runApp(const AppOptions& options, std::chrono::steady_clock::time_point mainStarted);

}  // namespace app
