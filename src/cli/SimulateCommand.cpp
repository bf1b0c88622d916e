/*
 * Checks the options, plays the requested offline games one after another and prints their summary
 * as JSON.
 */
#include "cli/SimulateCommand.h"

#include <iostream>

#include "offline/OfflineSimulator.h"

namespace LudoCli {

SimulateExit runSimulate(const SimulateOptions& options) {
    // Written as a negated comparison so that a NaN frame time is refused too. Zero games is
    // accepted and gives a summary with no games added.
    if (options.seats < 2 || options.seats > 4 || options.games < 0 ||
        !(options.frameSeconds > 0)) {
        std::cerr << "simulate: --seats must be 2, 3 or 4, --games not negative, --frame above 0\n";
        return SimulateExit::Usage;
    }
    if (options.teamUp && options.seats != 4) {
        std::cerr << "simulate: team-up games have four seats\n";
        return SimulateExit::Usage;
    }
    LudoGame::SimulationOptions sim;
    sim.seats = options.seats;
    sim.play = options.teamUp ? LudoGame::LocalPlay::TeamUp : LudoGame::LocalPlay::Single;
    sim.layoutFolder = options.assets / "layouts" / "board";
    sim.geometryFile = options.assets / "art" / "board" / "geometry.json";
    sim.frame = platform::Seconds(options.frameSeconds);
    LudoGame::OfflineSimulator simulator(sim);
    LudoGame::SimulationSummary summary(sim, options.seed);
    for (int i = 0; i < options.games; ++i) {
        // With seed 1 and 100 games the seeds run from 1 to 100. The sum is unsigned, so a very
        // large seed wraps round.
        auto game = simulator.playGame(options.seed + static_cast<std::uint64_t>(i));
        // The first game that cannot be played ends the run, and no summary is printed for those
        // before it.
        if (!game) {
            std::cerr << "simulate: " << game.error() << "\n";
            return SimulateExit::NoAssets;
        }
        summary.add(*game);
    }
    std::cout << summary.toJson() << "\n";
    return SimulateExit::Ok;
}

}  // namespace LudoCli
