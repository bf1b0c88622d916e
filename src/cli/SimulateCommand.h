#pragma once
// `ludo-cli simulate`: offline games played headless on the real board and
// rules engine, on a fake clock (every hop animated in game time), with the
// computer's choice for every seat. Prints one JSON summary on stdout:
// games, wins per seat and places per seat, average turns, rolls and game
// time, rolls per value, runs of 6s, captures, and games that did not
// finish. Errors go to stderr. A tool for checking fairness and tuning the
// computer player; not a test.

#include <cstdint>
#include <filesystem>

namespace LudoCli {

struct SimulateOptions {
    int seats = 4;  // 2, 3 or 4
    bool teamUp = false;
    int games = 100;
    std::uint64_t seed = 1;  // game i uses seed + i
    std::filesystem::path assets;
    double frameSeconds = 1.0 / 60.0;  // game time per simulated frame
};

enum class SimulateExit : int { Ok = 0, Usage = 64, NoAssets = 66 };

SimulateExit runSimulate(const SimulateOptions& options);

}  // namespace LudoCli
