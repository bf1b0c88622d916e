#pragma once
// The command line of `ludo-tavolin` (see `ludo-tavolin --help`), read into
// plain options. Parsing never exits the process: help and errors come back
// as an exit code with the text to print. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "lobby/OfflinePlay.h"

namespace app {

struct AppOptions {
    bool headless = false;                  // SDL's dummy video and audio drivers
    bool gpu = false;                       // draw with the GPU renderer
    bool mute = false;                      // open no audio device
    std::optional<std::string> screenshot;  // PNG file of the frame at `after`
    double after = 1.0;                     // seconds after start
    std::optional<double> quitAfter;        // seconds after start, then quit
    bool stats = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    std::optional<std::string> settingsFile;
    std::vector<std::string> sets;  // name=value
    int width = 0;                  // window size in points; 0 = automatic
    int height = 0;
    std::optional<LudoGame::OfflinePlay> play;  // opened through the lobby at start
    std::optional<std::string> link;            // an app link to act on at start
};

struct CommandLine {
    AppOptions options;
    std::optional<int> exitCode;  // set when the program should stop now
    std::string message;          // what to print then (help, or the error)
};

CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace app
