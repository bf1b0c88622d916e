// ludo-tavolin: the game client. See `ludo-tavolin --help`.

#include <chrono>
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    // Read before the arguments are parsed, so the start time given to runApp() includes the
    // parsing.
    const auto started = std::chrono::steady_clock::now();
    const app::CommandLine line = app::parseCommandLine(argc, argv);
    // A set exit code ends the run here, zero included.
    if (line.exitCode) {
        (*line.exitCode == 0 ? std::cout : std::cerr) << line.message << '\n';
        return *line.exitCode;
    }
    return app::runApp(line.options, started);
}
