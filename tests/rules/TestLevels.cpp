// The easy and hard levels on the table model: both choose only among the
// roll's moves over thousands of random tables of every variant; hard takes
// the capture that stops a near winner, gets away from a pin that can hit
// it, and keeps to a depth it could finish within its budget; easy keeps to
// its two habits.

#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "TableSetup.h"
#include "rules/EasyChoice.h"
#include "rules/Lookahead.h"

namespace LudoGame::rules::test {
namespace {

// A table of 2 to 4 seats (two seats sit opposite) with pins anywhere on
// their route, none finished.
Table randomTable(std::mt19937& random) {
    const std::array<Variant, 3> variants{Variant::Classic, Variant::Turbo, Variant::Bite};
    const int seats = 2 + static_cast<int>(random() % 3);
    Table table = tableWith({}, variants[random() % 3]);
    for (int k = 0; k < kSeats; ++k) {
        TableSeat& seat = table.seats[k];
        seat.inPlay = seats == 2 ? k % 2 == 0 : k < seats;
        seat.hasCaptured = random() % 2 == 0;
        do {
            for (auto& pin : seat.pins) {
                const int draw = static_cast<int>(random() % 70);
                pin = static_cast<std::int8_t>(draw < 10 ? kYard : draw < 14 ? kHome : draw % 56);
            }
        } while (table.finished(k));
    }
    return table;
}

bool legal(const TableMoves& moves, int pin) {
    if (moves.count == 0) return pin == -1;
    for (const TableMove& m : moves) {
        if (m.pin == pin) return true;
    }
    return false;
}

TEST(Levels, ChooseOnlyAmongTheMovesOfTheRoll) {
    std::mt19937 random(27);
    // The full search on every tenth table; one roll deep (the same choice
    // code, a smaller tree) on the others.
    Lookahead hard;
    Lookahead quick({1, 1'000'000});
    for (int i = 0; i < 2000; ++i) {
        const Table table = randomTable(random);
        int seat = static_cast<int>(random() % kSeats);
        while (!table.seats[seat].inPlay) seat = (seat + 1) % kSeats;
        const int dice = 1 + static_cast<int>(random() % 6);
        const TableMoves moves = table.moves(seat, dice);
        EXPECT_TRUE(legal(moves, easyChoice(table, seat, dice))) << i;
        EXPECT_TRUE(legal(moves, (i % 10 == 0 ? hard : quick).choose(table, seat, dice))) << i;
    }
}

struct HardCase {
    const char* name;
    Table table;  // hard plays seat 0
    int dice;
    int pin;

    friend void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }
};

class HardChoice : public ::testing::TestWithParam<HardCase> {};

TEST_P(HardChoice, PlaysTheClearlyBetterMove) {
    const HardCase& c = GetParam();
    Lookahead hard;
    EXPECT_EQ(hard.choose(c.table, 0, c.dice), c.pin);
    // The same table, the same choice.
    EXPECT_EQ(hard.choose(c.table, 0, c.dice), c.pin);
}

// Two seats, 0 and 2; seat 2's route index q is loop cell (26 + q) mod 52.
INSTANTIATE_TEST_SUITE_P(
    Positions, HardChoice,
    ::testing::Values(
        // Seat 2's last pin stands on cell 14, 16 cells from winning: the
        // capture beats bringing a pin home.
        HardCase{"CapturesTheNearWinner", tableWith({{0, {10, 52, -1, -1}}, {2, {56, 56, 56, 40}}}),
                 4, 0},
        // Seat 2's pin on cell 17 is 3 cells behind pin 1: run, rather than
        // move pin 0 (the fixed order of preferences would move pin 0).
        HardCase{"RunsFromAPinThatCanHitIt",
                 tableWith({{0, {5, 20, -1, -1}}, {2, {43, -1, -1, -1}}}), 5, 1},
        // Pin 0 to 14 would stop 2 cells in front of seat 2's pin on cell 12.
        HardCase{"DoesNotStopInFrontOfAPin",
                 tableWith({{0, {10, 31, -1, -1}}, {2, {38, -1, -1, -1}}}), 4, 1},
        // Pin 0 on cell 30 has a pin on cell 28 behind it; pin 1 joining it
        // makes a pair that cannot be captured.
        HardCase{"PairsUpUnderThreat", tableWith({{0, {30, 27, 40, -1}}, {2, {2, -1, -1, -1}}}), 3,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Levels, HardUsesOnlyADepthItCouldFinish) {
    std::mt19937 random(5);
    int compared = 0;
    for (int i = 0; i < 160; ++i) {
        const Table table = randomTable(random);
        const int dice = 1 + static_cast<int>(random() % 6);
        if (!table.seats[0].inPlay || table.moves(0, dice).count < 2) continue;
        Lookahead full({2, 1'000'000});
        full.choose(table, 0, dice);
        if (full.lastNodes() <= 200) continue;
        // The second roll does not fit in 200 nodes: the choice is the one
        // of a search that stops after the first.
        Lookahead limited({2, 200});
        Lookahead oneRoll({1, 1'000'000});
        EXPECT_EQ(limited.choose(table, 0, dice), oneRoll.choose(table, 0, dice)) << i;
        EXPECT_LT(limited.lastNodes(), full.lastNodes()) << i;
        ++compared;
    }
    EXPECT_GT(compared, 25);
}

TEST(Levels, EasyBringsAPinOutWithASixAndOtherwiseMovesItsFurthestPin) {
    const Table table = tableWith({{0, {12, 40, -1, 53}}});
    EXPECT_EQ(easyChoice(table, 0, 6), 2);
    EXPECT_EQ(easyChoice(table, 0, 3), 3);  // 53 + 3 reaches home
    EXPECT_EQ(easyChoice(table, 0, 4), 1);  // 53 + 4 overshoots
    const Table allOut = tableWith({{0, {12, 40, 30, 20}}});
    EXPECT_EQ(easyChoice(allOut, 0, 6), 1);
}

}  // namespace
}  // namespace LudoGame::rules::test
