#pragma once
// Whole offline games between two computer levels, played on the rules
// engine alone (no board, no timers), as `ludo-cli tournament` plays them:
// two seats (0 and 2) or four, the levels alternating round the table (a,
// b, a, b) and trading seats every other game, so that each level rolls
// first equally often. Games 2j and 2j + 1 roll the same dice for the same
// seat (each seat draws from its own stream, seeded from the tournament's
// seed, the pair and the seat), so the two levels meet the same luck from
// both sides. The summary gives each level's first places with a 95 %
// Wilson score interval. Single-threaded; any thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "board/RandomSource.h"
#include "offline/ComputerPlayer.h"
#include "offline/LocalGame.h"

namespace LudoGame {

// One game played to its end by a computer player in every seat.
struct WholeGame {
    bool ended = false;
    bool illegalChoice = false;  // a player chose a pin that may not move
    std::int32_t rolls = 0;
};

// Plays `game` from its first turn: seat k rolls from `dice[k]` and its
// choices come from `players[k]`; at most `rollLimit` rolls.
WholeGame playWholeGame(LocalGame& game, const std::array<RandomSource*, 4>& dice,
                        const std::array<ComputerPlayer*, 4>& players,
                        std::int32_t rollLimit = 20'000);

struct TournamentOptions {
    int seats = 2;  // 2 or 4
    ComputerLevel a = ComputerLevel::Hard;
    ComputerLevel b = ComputerLevel::Normal;
    int games = 1000;
    std::uint64_t seed = 1;
};

// A share of games with its 95 % confidence interval.
struct Share {
    int count = 0;
    double share = 0;
    double low = 0;
    double high = 0;
};
// The 95 % Wilson score interval of `count` out of `total`.
Share wilsonShare(int count, int total);

class Tournament {
  public:
    explicit Tournament(TournamentOptions options);

    // Plays game `index` (0-based) and adds it to the totals.
    void playGame(int index);
    void playAll();
    std::string summaryJson() const;

    int played() const { return played_; }
    int unfinished() const { return unfinished_; }
    int illegalChoices() const { return illegal_; }

  private:
    // Seat k's level: 0 for a, 1 for b.
    int levelOfSeat(int index, int seat) const;

    TournamentOptions options_;
    std::array<std::unique_ptr<ComputerPlayer>, 2> players_;
    int played_ = 0;
    int unfinished_ = 0;
    int illegal_ = 0;
    std::array<int, 2> wins_{};
    std::array<std::int64_t, 2> placeSum_{};  // places 1.. of every seat (last for none)
    std::int64_t rolls_ = 0;
};

}  // namespace LudoGame
