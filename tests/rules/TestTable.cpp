// The table model's moves, captures and extra rolls, case by case.

#include <gtest/gtest.h>

#include <vector>

#include "TableSetup.h"

namespace LudoGame::rules::test {
namespace {

// The defaults describe a plain move, so {0, 14} means pin 0 goes to 14, captures nobody (-1 and
// -1) and earns no further roll. Reaching home has no field here, because the test works it out
// from `to`.
struct Expected {
    int pin;
    int to;
    int capturedSeat = -1;
    int capturedPin = -1;
    bool extraRoll = false;
};

struct MoveCase {
    const char* name;
    Table table;
    int dice;
    // An empty list expects that the roll gives no move at all.
    std::vector<Expected> moves;  // of seat 0, in pin order
};

// Seats facing each other become partners: k % 2 gives teams 0, 1, 0, 1, so seats 0 and 2 play
// against 1 and 3. The table is taken and returned by value, so a case can wrap `tableWith` in
// place.
Table teamUp(Table table) {
    for (int k = 0; k < kSeats; ++k) table.seats[k].team = static_cast<std::int8_t>(k % 2);
    return table;
}

// Marks seat 0 as having captured before. In Bite this decides the route: with a 5, a pin on 48
// goes round to cell 1 without the mark and to 53 in the home column with it.
Table captured(Table table) {
    table.seats[0].hasCaptured = true;
    return table;
}

class TableMovesCase : public ::testing::TestWithParam<MoveCase> {};

TEST_P(TableMovesCase, ListsTheMovesOfTheRoll) {
    const MoveCase& c = GetParam();
    const TableMoves moves = c.table.moves(0, c.dice);
    // This has to stop the test, since the loop reads both lists with the same index and would run
    // past the end of a shorter expected one.
    ASSERT_EQ(moves.count, static_cast<int>(c.moves.size()));
    for (int i = 0; i < moves.count; ++i) {
        const TableMove& m = moves.moves[i];
        const Expected& e = c.moves[i];
        EXPECT_EQ(m.pin, e.pin) << i;
        EXPECT_EQ(m.to, e.to) << i;
        EXPECT_EQ(m.capturedSeat, e.capturedSeat) << i;
        EXPECT_EQ(m.capturedPin, e.capturedPin) << i;
        EXPECT_EQ(m.extraRoll, e.extraRoll) << i;
        // Checked for every move, so a move that ends on kHome without the flag fails, and so does
        // the flag on any other move.
        EXPECT_EQ(m.reachedHome, m.to == kHome) << i;
    }
}

// Seat 0's route index r is loop cell r; seat 1's route index q is loop
// cell 13 + q, seat 2's 26 + q, seat 3's 39 + q.
INSTANTIATE_TEST_SUITE_P(
    Table, TableMovesCase,
    ::testing::Values(
        MoveCase{"YardNeedsASix", tableWith({{0, {-1, -1, -1, -1}}}), 5, {}},
        MoveCase{"SixBringsEveryYardPinOut",
                 tableWith({{0, {-1, -1, 20, -1}}}),
                 6,
                 {{0, 0, -1, -1, true},
                  {1, 0, -1, -1, true},
                  {2, 26, -1, -1, true},
                  {3, 0, -1, -1, true}}},
        MoveCase{"HomeNeedsTheExactRoll", tableWith({{0, {53, 56, -1, -1}}}), 4, {}},
        MoveCase{"ReachingHomeRollsAgain",
                 tableWith({{0, {53, 56, -1, -1}}}),
                 3,
                 {{0, 56, -1, -1, true}}},
        MoveCase{"LonePinIsCaptured",
                 tableWith({{0, {10, -1, -1, -1}}, {1, {-1, 1, -1, -1}}}),
                 4,
                 {{0, 14, 1, 1, true}}},
        MoveCase{"TwoPinsOfOtherSeatsStandTogether",
                 tableWith({{0, {10, -1, -1, -1}}, {1, {1, -1, -1, -1}}, {2, {40, -1, -1, -1}}}),
                 4,
                 {{0, 14}}},
        MoveCase{"SafeCellIsNoCapture",
                 tableWith({{0, {17, -1, -1, -1}}, {1, {8, -1, -1, -1}}}),
                 4,
                 {{0, 21}}},
        // Seat 3's home-column pin would be on cell 40 were it on the loop.
        MoveCase{"HomeColumnPinsAreOffTheLoop",
                 tableWith({{0, {38, -1, -1, -1}}, {3, {53, -1, -1, -1}}}),
                 2,
                 {{0, 40}}},
        MoveCase{"PartnerIsNoCapture",
                 teamUp(tableWith({{0, {10, -1, -1, -1}}, {2, {40, -1, -1, -1}}})),
                 4,
                 {{0, 14}}},
        MoveCase{
            "PartnerBesideAnOpponentDoesNotProtectIt",
            teamUp(tableWith({{0, {10, -1, -1, -1}}, {1, {1, -1, -1, -1}}, {2, {40, -1, -1, -1}}})),
            4,
            {{0, 14, 1, 0, true}}},
        MoveCase{"BiteGoesRoundTheLoopBeforeACapture",
                 tableWith({{0, {48, 47, -1, -1}}}, Variant::Bite),
                 5,
                 {{0, 1}, {1, 0}}},
        MoveCase{"BiteCellBeforeTheStartIsNoRest",
                 tableWith({{0, {48, -1, -1, -1}}}, Variant::Bite),
                 3,
                 {}},
        MoveCase{"BiteAfterACaptureEntersTheHomeColumn",
                 captured(tableWith({{0, {48, -1, -1, -1}}}, Variant::Bite)),
                 5,
                 {{0, 53}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableRules, ACapturedPinGoesToTheYardOrInTurboToItsStartCell) {
    for (Variant variant : {Variant::Classic, Variant::Turbo}) {
        // Seat 1's pin on route index 1 stands on loop cell 13 + 1 = 14, which pin 0 reaches from
        // 10 with a 4. The other pins of seat 0 may move as well, but moves come in pin order, so
        // the capture is the first one.
        Table table = tableWith({{0, {10, 0, 0, 0}}, {1, {1, 0, 0, 0}}}, variant);
        const TableMoves moves = table.moves(0, 4);
        ASSERT_GE(moves.count, 1);
        ASSERT_EQ(moves.moves[0].capturedSeat, 1);
        // `play` changes the table itself: it moves the pin, sends the captured one back and sets
        // `hasCaptured`, which the three checks below read.
        table.play(0, moves.moves[0]);
        EXPECT_EQ(table.seats[0].pins[0], 14);
        EXPECT_EQ(table.seats[1].pins[0], variant == Variant::Turbo ? kStart : kYard);
        EXPECT_TRUE(table.seats[0].hasCaptured);
    }
}

TEST(TableRules, NextSeatSkipsEmptyAndFinishedSeats) {
    // Seat 1 is not listed and so is empty, and seat 2 has all four pins on 56, which is home.
    // From seat 0 the turn therefore passes over both to seat 3, and from 3 it wraps round to 0.
    Table table = tableWith({{0, {1, -1, -1, -1}}, {2, {56, 56, 56, 56}}, {3, {-1, -1, -1, -1}}});
    EXPECT_EQ(table.nextSeat(0), 3);
    EXPECT_EQ(table.nextSeat(3), 0);
    EXPECT_TRUE(table.finished(2));
    Table alone = tableWith({{0, {1, -1, -1, -1}}});
    // With nobody else in play the search comes back to the seat it started from, so a lone player
    // keeps the turn.
    EXPECT_EQ(alone.nextSeat(0), 0);
}

TEST(TableRules, EmptySeatHasNoMoves) {
    const Table table = tableWith({{0, {10, -1, -1, -1}}});
    // A six is rolled because it also moves pins out of the yard. With a smaller roll, 0 moves
    // could be right for a seat in play too.
    EXPECT_EQ(table.moves(1, 6).count, 0);
}

}  // namespace
}  // namespace LudoGame::rules::test
