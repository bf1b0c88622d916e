#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "GameSetup.h"
#include "offline/BotChoice.h"

namespace LudoGame::test {
namespace {

struct Other {
    int player;
    int index;
    int position;
};

struct BotCase {
    const char* name;
    std::array<int, 4> pins;  // the computer's (player 1's) pins
    int roll;
    std::vector<Other> others;
    std::optional<int> choice;
    LocalPlay play = LocalPlay::Single;
};

class BotChoiceTable : public ::testing::TestWithParam<BotCase> {};

TEST_P(BotChoiceTable, PicksByTheOrderOfPreferences) {
    const auto& c = GetParam();
    LocalGame game(LocalGameMode{4, c.play, LocalOpponent::Computer});
    game.playerIndex = 1;
    placePins(game, 1, c.pins);
    for (const auto& o : c.others) game.player(o.player).pins[o.index].currentPosition = o.position;
    game.rollValue(c.roll);
    EXPECT_EQ(botChoice(game), c.choice);
}

// Seen from player 1, player 2's position q is route index 13 + q and
// player 3's is 26 + q.
INSTANTIATE_TEST_SUITE_P(
    Table, BotChoiceTable,
    ::testing::Values(
        BotCase{"SixAllInYard", {-1, -1, -1, -1}, 6, {}, 0},
        // 2 + 6 = 8 is safe, but leaving the yard comes first.
        BotCase{"YardBeforeSafe", {2, -1, -1, -1}, 6, {}, 1},
        BotCase{"SafeCell", {10, 30, -1, -1}, 4, {}, 1},
        BotCase{"CaptureBeforeSafe", {5, -1, 20, -1}, 3, {{2, 0, 10}}, 2},
        BotCase{"EnterHomeColumn", {20, 49, -1, -1}, 5, {}, 1},
        BotCase{"CaptureBeforeLeavingTheYard", {-1, 10, -1, -1}, 6, {{2, 0, 3}}, 1},
        // Two pins on the cell protect each other: no capture, the yard pin leaves.
        BotCase{"StackIsNoCapture", {-1, 10, -1, -1}, 6, {{2, 0, 3}, {3, 1, 42}}, 0},
        BotCase{"ReachHome", {40, 54, -1, -1}, 2, {}, 1},
        // A pin in the home column that may not move is passed over.
        BotCase{"UnmovableInHomeColumn", {53, 10, 56, 56}, 4, {}, 1},
        BotCase{"AnyPinLowestIndex", {10, 20, -1, -1}, 2, {}, 0},
        BotCase{"FinishedPinsAreNotChosen", {56, 56, 30, 12}, 3, {}, 2},
        BotCase{"OpponentOnSafeCellIsNoCapture", {5, 15, -1, -1}, 3, {{2, 0, 47}}, 0},
        BotCase{
            "PartnerIsNoCaptureInTeamUp", {10, 30, -1, -1}, 2, {{3, 0, 6}}, 0, LocalPlay::TeamUp},
        BotCase{
            "OpponentCapturedInTeamUp", {10, 30, -1, -1}, 2, {{2, 0, 19}}, 1, LocalPlay::TeamUp}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace LudoGame::test
