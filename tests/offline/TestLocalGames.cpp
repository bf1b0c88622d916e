// Whole games on the rules alone, the computer's choice standing in for
// every seat, from fixed seeds: every game ends, with places as the winner
// rules give them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameSetup.h"
#include "offline/LocalGame.h"
#include "offline/Tournament.h"

namespace LudoGame::test {
namespace {

using Ludo::model::Player;

// The fixed order of preferences in every seat, all seats rolling from one
// source.
WholeGame play(LocalGame& game, RandomSource& random) {
    const auto normal = makeComputerPlayer(ComputerLevel::Normal);
    ComputerPlayer* const p = normal.get();
    const WholeGame played =
        playWholeGame(game, {&random, &random, &random, &random}, {p, p, p, p});
    EXPECT_FALSE(played.illegalChoice) << "a chosen pin may not move";
    return played;
}

struct ModeCase {
    const char* name;
    LocalGameMode mode;
    int finishers;  // players with a place when the game ends
};

class WholeGames : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WholeGames, EndWithCorrectPlaces) {
    const auto& c = GetParam();
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        LocalGame game(c.mode);
        SeededRandom random(seed);
        const WholeGame p = play(game, random);
        ASSERT_TRUE(p.ended) << "seed " << seed << " after " << p.rolls << " rolls";
        std::multiset<int> places;
        for (int k = 0; k < 4; ++k) {
            const Player& player = game.player(k);
            if (!game.seatShown(k)) {
                EXPECT_EQ(player.status, Player::Status::ACTIVE);
                EXPECT_TRUE(std::all_of(player.pins.begin(), player.pins.end(),
                                        [](const auto& pin) { return pin.currentPosition == -1; }));
            }
            if (player.status == Player::Status::WINNER) {
                places.insert(player.winPos);
                EXPECT_TRUE(std::all_of(player.pins.begin(), player.pins.end(),
                                        [](const auto& pin) { return pin.currentPosition == 56; }));
            } else {
                EXPECT_EQ(player.winPos, 0);
            }
        }
        if (c.mode.computer() && c.mode.seats > 2) {
            // Against the computer the game ends as soon as the person finishes.
            EXPECT_TRUE(game.finished(0) || static_cast<int>(places.size()) == c.finishers)
                << "seed " << seed;
        } else if (c.mode.teamUp()) {
            const bool pairA = game.finished(0) && game.finished(2);
            const bool pairB = game.finished(1) && game.finished(3);
            EXPECT_TRUE(pairA || pairB || places.size() == 3) << "seed " << seed;
        } else {
            EXPECT_EQ(static_cast<int>(places.size()), c.finishers) << "seed " << seed;
        }
        int expect = 1;
        for (int place : places) EXPECT_EQ(place, expect++) << "seed " << seed;
        EXPECT_EQ(game.numberOfWin, static_cast<int>(places.size()));
        // Nothing happens once the game is over.
        EXPECT_EQ(game.diceTurnControl(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeGames,
    ::testing::Values(
        ModeCase{"TwoSeats", {2, LocalPlay::Single, LocalOpponent::People}, 1},
        ModeCase{"ThreeSeats", {3, LocalPlay::Single, LocalOpponent::People}, 2},
        ModeCase{"FourSeats", {4, LocalPlay::Single, LocalOpponent::People}, 3},
        ModeCase{"TeamUp", {4, LocalPlay::TeamUp, LocalOpponent::People}, 2},
        ModeCase{"ThreeAgainstComputer", {3, LocalPlay::Single, LocalOpponent::Computer}, 2},
        ModeCase{"FourAgainstComputer", {4, LocalPlay::Single, LocalOpponent::Computer}, 3},
        ModeCase{"TeamUpAgainstComputer", {4, LocalPlay::TeamUp, LocalOpponent::Computer}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace LudoGame::test
