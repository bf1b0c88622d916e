// Tournaments between two levels on the rules engine: the summary's shape,
// the same output for the same seed, fair seats (a level against itself
// takes exactly half of the first places, as each pair of games replays the
// same dice from both sides), and the 95 % interval.

#include <gtest/gtest.h>

#include "offline/Tournament.h"
#include "platform/codec/Json.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;

// Plays the whole tournament before asking for its summary. EXPECT does not stop the function, so
// a failed parse returns an empty value instead of reading a result that is not there.
Json summary(TournamentOptions options) {
    Tournament tournament(options);
    tournament.playAll();
    auto parsed = platform::codec::parseJson(tournament.summaryJson());
    EXPECT_TRUE(parsed.ok());
    return parsed.ok() ? *parsed : Json();
}

TEST(Tournament, SummaryGivesEachLevelItsFirstPlacesWithAnInterval) {
    for (int seats : {2, 4}) {
        // The options are, in order, the seats, level a, level b, the number of games and the
        // seed.
        const Json s = summary({seats, ComputerLevel::Easy, ComputerLevel::Normal, 30, 11});
        EXPECT_EQ(s["seats"], seats);
        EXPECT_EQ(s["games"], 30);
        EXPECT_EQ(s["seed"], 11);
        EXPECT_EQ(s["unfinished"], 0);
        EXPECT_EQ(s["illegalChoices"], 0);
        EXPECT_EQ(s["a"]["level"], "easy");
        EXPECT_EQ(s["b"]["level"], "normal");
        // One first place per game.
        EXPECT_EQ(s["a"]["firstPlaces"].get<int>() + s["b"]["firstPlaces"].get<int>(), 30);
        for (const char* side : {"a", "b"}) {
            const Json& level = s[side];
            const double share = level["share"];
            // The share is first places over games, so 18 of 30 gives 0.6. The tolerance of 1e-4
            // leaves room for a share written with few decimals.
            EXPECT_NEAR(share, level["firstPlaces"].get<int>() / 30.0, 1e-4) << side;
            ASSERT_EQ(level["ci95"].size(), 2u);
            EXPECT_LE(level["ci95"][0].get<double>(), share);
            EXPECT_GE(level["ci95"][1].get<double>(), share);
            EXPECT_GE(level["averagePlace"].get<double>(), 1.0);
            EXPECT_LE(level["averagePlace"].get<double>(), seats);
        }
        EXPECT_GT(s["averageRolls"].get<double>(), 50);
    }
}

// The summaries are compared as text, so the order and format of the fields must repeat as well as
// the numbers. For different seeds the average number of rolls serves as the sign that other dice
// were thrown.
TEST(Tournament, TheSameSeedPlaysTheSameGames) {
    const TournamentOptions options{2, ComputerLevel::Hard, ComputerLevel::Easy, 4, 3};
    Tournament first(options);
    Tournament again(options);
    first.playAll();
    again.playAll();
    EXPECT_EQ(first.summaryJson(), again.summaryJson());
    // Another seed, other dice.
    const Json three = summary({2, ComputerLevel::Easy, ComputerLevel::Normal, 20, 3});
    const Json four = summary({2, ComputerLevel::Easy, ComputerLevel::Normal, 20, 4});
    EXPECT_NE(three["averageRolls"], four["averageRolls"]);
}

// The 40 games form 20 pairs. With equal levels the same seat wins both games of a pair, and that
// seat belongs to a in one and to b in the other, so each side gets one win per pair.
TEST(Tournament, ALevelAgainstItselfTakesExactlyHalf) {
    for (int seats : {2, 4}) {
        const Json s = summary({seats, ComputerLevel::Normal, ComputerLevel::Normal, 40, 5});
        EXPECT_EQ(s["a"]["firstPlaces"], 20) << seats;
        EXPECT_EQ(s["b"]["firstPlaces"], 20) << seats;
    }
}

TEST(Tournament, WilsonIntervals) {
    struct Case {
        int count, total;
        double low, high;
    };
    // With z = 1.96, 0 of 10 has the upper bound z²/(n + z²) = 3.84 / 13.84 = 0.2775, where a
    // plain normal interval would have no width at all. 10 of 10 is its mirror image, 1 - 0.2775 =
    // 0.7225.
    for (const Case& c : {Case{50, 100, 0.4038, 0.5962}, Case{0, 10, 0.0, 0.2775},
                          Case{10, 10, 0.7225, 1.0}, Case{6000, 10000, 0.5904, 0.6096}}) {
        const Share s = wilsonShare(c.count, c.total);
        EXPECT_NEAR(s.low, c.low, 5e-5) << c.count << "/" << c.total;
        EXPECT_NEAR(s.high, c.high, 5e-5) << c.count << "/" << c.total;
    }
    // With no games there is nothing to divide by, and the share is defined as 0.
    EXPECT_EQ(wilsonShare(0, 0).share, 0);
}

// Always pin 0, movable or not.
class FirstPin final : public ComputerPlayer {
  public:
    ComputerLevel level() const override { return ComputerLevel::Normal; }
    std::optional<int> choose(const LocalGame&) override { return 0; }
};

// One player object can serve all four seats because it keeps no state. A refused choice leaves
// illegalChoice set and ended false, so the caller can tell a broken player from a finished game.
TEST(Tournament, AChoiceTheRulesRefuseStopsTheGame) {
    LocalGame game(LocalGameMode{2, LocalPlay::Single, LocalOpponent::People});
    SeededRandom random(1);
    FirstPin first;
    const WholeGame played =
        playWholeGame(game, {&random, &random, &random, &random}, {&first, &first, &first, &first});
    EXPECT_TRUE(played.illegalChoice);
    EXPECT_FALSE(played.ended);
}

}  // namespace
}  // namespace LudoGame::test
