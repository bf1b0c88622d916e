#pragma once
// Headless offline games on the real board: each game builds a board scene
// with the offline engine on a fake clock, in-memory preferences and no
// renderer, and plays it to the end with the computer's choice for every
// seat (seat 0 too), rolling 1 s after a turn starts and choosing 0.2 s
// after the value shows, as the computer does; every hop, run back and
// timed step runs in game time. By default games are pass-and-play games,
// so they go on until the winner rules end them; against the computer the
// engine's own computer player rolls and chooses for seats 1 to 3 and the
// simulator stands in for the person at seat 0. The board geometry and the
// parsed layout files are read by the first game and kept for the others.
// Used by `ludo-cli simulate`, the tests and the benchmark. Not thread-safe;
// one game at a time.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "board/BoardGeometry.h"
#include "offline/LocalGame.h"
#include "platform/core/Result.h"
#include "platform/core/Time.h"
#include "platform/ui/LayoutCache.h"

namespace LudoGame {

struct SimulationOptions {
    int seats = 4;
    LocalPlay play = LocalPlay::Single;
    LocalOpponent opponent = LocalOpponent::People;
    std::filesystem::path layoutFolder;  // holds board.json, seat.json, …
    std::filesystem::path geometryFile;  // the board geometry JSON
    // Game time per simulated frame.
    platform::Seconds frame{1.0 / 60.0};
    // A game that has not ended after this much game time counts as unfinished.
    platform::Seconds gameTimeLimit{4 * 3600.0};
};

struct GameResult {
    bool finished = false;
    bool winnerScreenShown = false;
    std::array<std::int32_t, 4> winPos{};  // per seat; 0 for no place
    std::int32_t turns = 0;
    std::int32_t rolls = 0;
    std::int32_t captures = 0;
    std::array<std::int32_t, 6> rollsPerValue{};
    // Runs of 6s in a seat's own rolls, by length (1, 2, 3 or more).
    std::array<std::int32_t, 3> sixRuns{};
    double gameSeconds = 0;
    std::int32_t frames = 0;
};

class OfflineSimulator {
  public:
    explicit OfflineSimulator(SimulationOptions options);

    // Plays one game with dice from `seed`; an error when the board cannot
    // be built.
    platform::Result<GameResult> playGame(std::uint64_t seed);

  private:
    SimulationOptions options_;
    std::optional<board::BoardGeometry> geometry_;
    platform::ui::LayoutCache layouts_;
};

// Totals over many games, written as one JSON object.
class SimulationSummary {
  public:
    explicit SimulationSummary(const SimulationOptions& options, std::uint64_t seed);
    void add(const GameResult& game);
    std::string toJson() const;

  private:
    int seats_;
    bool teamUp_;
    std::uint64_t seed_;
    int games_ = 0;
    int unfinished_ = 0;
    int winnerScreens_ = 0;
    std::array<int, 4> wins_{};  // first places per seat
    std::array<std::map<int, int>, 4> places_{};
    double turns_ = 0;
    double gameSeconds_ = 0;
    double rolls_ = 0;
    std::array<std::int64_t, 6> rollsPerValue_{};
    std::array<std::int64_t, 3> sixRuns_{};
    std::int64_t captures_ = 0;
};

}  // namespace LudoGame
