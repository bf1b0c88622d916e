// Whole offline games on the real board, on the fake clock: for each mode,
// seeded games run to the end with correct places and the winner screen
// open, and none stalls.

#include <gtest/gtest.h>

#include <set>

#include "offline/OfflineSimulator.h"
#include "platform/codec/Json.h"

namespace LudoGame::test {
namespace {

// Fills in what the cases vary and points the simulator at the game's own layouts and geometry
// under LUDO_SOURCE_DIR, so the games run on the real board files.
SimulationOptions options(int seats, LocalPlay play,
                          LocalOpponent opponent = LocalOpponent::People) {
    SimulationOptions o;
    o.seats = seats;
    o.play = play;
    o.opponent = opponent;
    o.layoutFolder = std::string(LUDO_SOURCE_DIR) + "/assets/layouts/board";
    o.geometryFile = std::string(LUDO_SOURCE_DIR) + "/assets/art/board/geometry.json";
    return o;
}

// The count of places is a lower bound because a game against the computer may stop early: with
// four seats it may end with one place given, to the person, or go on to three. Among people, four
// seats give three places and the last player gets none.
struct SimCase {
    const char* name;
    int seats;
    LocalPlay play;
    int places;  // places given when the game ends (at least)
    LocalOpponent opponent = LocalOpponent::People;
};

// Each case becomes a test of its own, named after the case, so a failure shows which mode broke.
class BoardGames : public ::testing::TestWithParam<SimCase> {};

// One simulator plays all four seeds of a case, so the later games run on an object that has been
// used before.
TEST_P(BoardGames, EndWithPlacesAndTheWinnerScreen) {
    const auto& c = GetParam();
    OfflineSimulator sim(options(c.seats, c.play, c.opponent));
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        auto game = sim.playGame(seed);
        ASSERT_TRUE(game.ok()) << game.error();
        EXPECT_TRUE(game->finished) << "seed " << seed;
        EXPECT_TRUE(game->winnerScreenShown) << "seed " << seed;
        // A winPos of 0 means no place and is left out. The insertion fails on a value already in
        // the set, which catches two seats sharing a place.
        std::set<int> places;
        for (int k = 0; k < 4; ++k) {
            if (game->winPos[k] > 0) {
                EXPECT_TRUE(places.insert(game->winPos[k]).second);
            }
        }
        EXPECT_GE(static_cast<int>(places.size()), c.places) << "seed " << seed;
        // Fewer than three places means that the game did not run its full course, which is
        // allowed only if seat 0, the person, has finished.
        if (c.opponent == LocalOpponent::Computer && c.seats > 2 && places.size() < 3) {
            // Against the computer the game ends as soon as the person finishes.
            EXPECT_GT(game->winPos[0], 0) << "seed " << seed;
        }
        // The set runs in ascending order, so comparing it with 1, 2, 3 also rules out gaps: {1,
        // 2} passes, while {1, 3} fails at its second entry.
        int expect = 1;
        for (int p : places) EXPECT_EQ(p, expect++);
        // The third entry of sixRuns must stay 0 in each game, just as the summary test expects 0
        // under "3+".
        EXPECT_EQ(game->sixRuns[2], 0);
        EXPECT_GT(game->turns, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BoardGames,
    ::testing::Values(
        SimCase{"TwoSeats", 2, LocalPlay::Single, 1},
        SimCase{"ThreeSeats", 3, LocalPlay::Single, 2},
        SimCase{"FourSeats", 4, LocalPlay::Single, 3}, SimCase{"TeamUp", 4, LocalPlay::TeamUp, 2},
        SimCase{"TwoAgainstComputer", 2, LocalPlay::Single, 1, LocalOpponent::Computer},
        SimCase{"FourAgainstComputer", 4, LocalPlay::Single, 1, LocalOpponent::Computer},
        SimCase{"TeamUpAgainstComputer", 4, LocalPlay::TeamUp, 1, LocalOpponent::Computer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace LudoGame::test

namespace LudoGame::test {
namespace {

// Plays seeds 11, 12 and 13 and checks the summary against totals kept here. The options and first
// seed given to the summary match the games that are added to it.
TEST(SimulationSummary, AddsUpTheGames) {
    const SimulationOptions o = options(3, LocalPlay::Single);
    OfflineSimulator sim(o);
    SimulationSummary summary(o, 11);
    int rolls = 0;
    for (std::uint64_t seed = 11; seed < 14; ++seed) {
        auto game = sim.playGame(seed);
        ASSERT_TRUE(game.ok());
        rolls += game->rolls;
        summary.add(*game);
    }
    auto json = platform::codec::parseJson(summary.toJson());
    ASSERT_TRUE(json.ok());
    const auto& j = *json;
    EXPECT_EQ(j["games"], 3);
    EXPECT_EQ(j["unfinished"], 0);
    EXPECT_EQ(j["winnerScreens"], 3);
    // Each finished game has one first place, so the wins over the three seats add up to the three
    // games.
    int wins = 0;
    for (const auto& w : j["winsPerSeat"]) wins += w["wins"].get<int>();
    EXPECT_EQ(wins, 3);
    EXPECT_EQ(j["winsPerSeat"].size(), 3u);
    // Each roll falls under exactly one value, so the counts per value must add up to the rolls
    // reported by the games themselves.
    int perValue = 0;
    for (const auto& [value, count] : j["rollsPerValue"].items()) perValue += count.get<int>();
    EXPECT_EQ(perValue, rolls);
    EXPECT_EQ(j["sixesInARow"]["3+"], 0);
    EXPECT_GT(j["averageGameSeconds"].get<double>(), 60.0);
}

// Seed 7 is played once after seeds 1 and 2 and once on a new simulator. Comparing frames as well
// as results catches leftovers that shift only the timing.
TEST(OfflineSimulator, AGameIsTheSameOnAFreshSimulatorAsAfterOthers) {
    // The geometry and layouts kept from earlier games must not carry
    // anything of those games into the next.
    for (const LocalOpponent opponent : {LocalOpponent::People, LocalOpponent::Computer}) {
        SCOPED_TRACE(opponent == LocalOpponent::People ? "people" : "computer");
        const SimulationOptions o = options(4, LocalPlay::Single, opponent);
        OfflineSimulator warm(o);
        for (std::uint64_t seed = 1; seed <= 2; ++seed) ASSERT_TRUE(warm.playGame(seed).ok());
        auto again = warm.playGame(7);
        auto fresh = OfflineSimulator(o).playGame(7);
        ASSERT_TRUE(again.ok() && fresh.ok());
        EXPECT_EQ(again->winPos, fresh->winPos);
        EXPECT_EQ(again->turns, fresh->turns);
        EXPECT_EQ(again->rolls, fresh->rolls);
        EXPECT_EQ(again->captures, fresh->captures);
        EXPECT_EQ(again->rollsPerValue, fresh->rollsPerValue);
        EXPECT_EQ(again->frames, fresh->frames);
    }
}

// Each file setting is broken on its own. The options are built anew in between so that the second
// failure can come only from the layout folder. Both must come back as a failed result.
TEST(OfflineSimulator, MissingBoardFilesAreAnError) {
    SimulationOptions o = options(2, LocalPlay::Single);
    o.geometryFile = "/nonexistent/geometry.json";
    EXPECT_FALSE(OfflineSimulator(o).playGame(1).ok());
    o = options(2, LocalPlay::Single);
    o.layoutFolder = "/nonexistent";
    EXPECT_FALSE(OfflineSimulator(o).playGame(1).ok());
}

}  // namespace
}  // namespace LudoGame::test
