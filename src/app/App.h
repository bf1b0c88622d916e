#pragma once
// The app's run: reads the settings, starts the embedded backend unless the
// settings name another, opens the window and the sound, makes the
// `AppRuntime` over a frame loop on the system clock with the front end that
// draws it, loads the first scene and runs frames until the window closes.
// Returns the process exit code. Main thread only.

#include <chrono>

#include "app/CommandLine.h"

namespace app {

int runApp(const AppOptions& options, std::chrono::steady_clock::time_point mainStarted);

}  // namespace app
