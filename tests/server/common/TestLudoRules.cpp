/*
 * Checks the board rules and the bots' choices in two ways. Hand-set positions fix single results
 * of the rules with known numbers; random positions from fixed seeds then hold the computer
 * levels' table and their picks against those same rules. A pin is a number on its own seat's
 * route: -1 in the yard, 0 on the start cell, 56 at home. applyMove changes the seats it is given,
 * so the tests set up a new position or work on a copy where an earlier move would matter.
 */
#include <gtest/gtest.h>

#include <random>

#include "server/common/LudoRules.h"

namespace server::rules {
namespace {

// One roll of one pin; an empty `expected` means that the pin may not move.
struct TargetCase {
    Variant variant;
    int from;
    int dice;
    bool hasCaptured;
    std::optional<int> expected;
};

TEST(LudoRules, TargetOfARoll) {
    // Home needs the exact roll: 52 + 4 is 56, while 52 + 5 overshoots and is refused. In Bite a
    // seat without a capture stays on the loop of 52 cells, so 48 + 5 = 53 becomes 1, but with a
    // capture it stays 53. Rolls outside 1 to 6 are refused, not clamped.
    const TargetCase cases[] = {
        {Variant::Classic, -1, 6, false, 0},  // leaving the yard needs a six
        {Variant::Classic, -1, 5, false, std::nullopt},
        {Variant::Classic, 0, 3, false, 3},
        {Variant::Classic, 50, 6, false, 56},  // exact roll home
        {Variant::Classic, 52, 5, false, std::nullopt},
        {Variant::Classic, 52, 4, false, 56},
        {Variant::Classic, 56, 1, false, std::nullopt},
        {Variant::Classic, 3, 0, false, std::nullopt},
        {Variant::Classic, 3, 7, false, std::nullopt},
        {Variant::Bite, 48, 5, false, 1},             // round the loop again
        {Variant::Bite, 50, 1, false, std::nullopt},  // would rest on the cell before the start
        {Variant::Bite, 48, 5, true, 53},             // after a capture: into the home column
        {Variant::Turbo, 49, 3, false, 52},
    };
    for (const auto& c : cases)
        EXPECT_EQ(target(c.variant, c.from, c.dice, c.hasCaptured), c.expected)
            << "from " << c.from << " dice " << c.dice;
}

// The seats are opposite each other at places 0 and 2, but their indexes in the vector are 0 and
// 1; the rules take and return the index.
std::vector<SeatState> twoSeats(std::array<int, 4> a, std::array<int, 4> b) {
    return {SeatState{0, a, true, false}, SeatState{2, b, true, false}};
}

TEST(LudoRules, CapturesALonePinOffSafeCells) {
    // Seat at place 2 starts 26 cells further: its route index 4 is cell 30,
    // which is route index 30 of place 0.
    auto seats = twoSeats({27, -1, -1, -1}, {4, -1, -1, -1});
    // Pin 0 goes from 27 to 30, and the other seat's 4 + 26 is 30 as well, so both stand on one
    // cell.
    auto move = applyMove(Variant::Classic, seats, 0, 0, 3);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->to, 30);
    EXPECT_EQ(move->capturedSeat, 1);
    EXPECT_EQ(move->capturedPin, 0);
    // The roll was a 3 and the pin is not home, so the extra turn comes from the capture alone.
    EXPECT_TRUE(move->extraTurn);
    EXPECT_EQ(seats[1].pins[0], kYard);
    EXPECT_TRUE(seats[0].hasCaptured);

    // Turbo sends the captured pin to its start cell instead.
    seats = twoSeats({27, 0, 0, 0}, {4, 0, 0, 0});
    move = applyMove(Variant::Turbo, seats, 0, 0, 3);
    ASSERT_TRUE(move && move->capturedSeat == 1);
    EXPECT_EQ(seats[1].pins[0], kStart);

    // Safe cell (route 34 = place 2's route 8): no capture.
    seats = twoSeats({31, -1, -1, -1}, {8, -1, -1, -1});
    // 31 + 3 and 8 + 26 are both 34, so the pins do meet here; only the safe cell prevents the
    // capture.
    move = applyMove(Variant::Classic, seats, 0, 0, 3);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->capturedSeat, -1);
    EXPECT_EQ(seats[1].pins[0], 8);
    EXPECT_FALSE(move->extraTurn);

    // Two pins together stand their ground.
    seats = twoSeats({27, -1, -1, -1}, {4, 4, -1, -1});
    move = applyMove(Variant::Classic, seats, 0, 0, 3);
    // The move itself is allowed: the pin comes to rest on the cell that the pair holds.
    ASSERT_TRUE(move);
    EXPECT_EQ(move->capturedSeat, -1);

    // A seat that left has no pins on the board.
    seats = twoSeats({27, -1, -1, -1}, {4, -1, -1, -1});
    seats[1].inPlay = false;
    move = applyMove(Variant::Classic, seats, 0, 0, 3);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->capturedSeat, -1);
}

TEST(LudoRules, ExtraTurnAndRefusedMoves) {
    auto seats = twoSeats({-1, 50, -1, -1}, {-1, -1, -1, -1});
    // 50 + 6 is exactly 56, so pin 1 gets home.
    auto home = applyMove(Variant::Classic, seats, 0, 1, 6);
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->reachedHome);
    EXPECT_TRUE(home->extraTurn);
    EXPECT_FALSE(applyMove(Variant::Classic, seats, 0, 0, 5));  // yard without a six
    // Pins count from 0 to 3, so 4 is the first index out of range; it gives an empty result even
    // with a six.
    EXPECT_FALSE(applyMove(Variant::Classic, seats, 0, 4, 6));  // no such pin
    EXPECT_FALSE(applyMove(Variant::Classic, seats, 3, 0, 6));  // no such seat
    // A refused move must leave the seats as they were.
    EXPECT_EQ(seats[0].pins[0], -1);
}

TEST(LudoRules, ScoreAndMovablePins) {
    SeatState s{0, {56, 56, 10, 0}, true, false};
    // The route numbers add up to 122; the other 112 is 56 more for each of the two pins at home.
    EXPECT_EQ(score(s), 234);
    s.pins = {-1, -1, -1, -1};
    // Yard pins count as 0, not as their stored -1, which would give -4.
    EXPECT_EQ(score(s), 0);
    s.pins = {-1, 3, 55, 56};
    // With a 2 the yard pin lacks its six, 3 goes to 5, 55 would overshoot to 57, and 56 is
    // already home.
    EXPECT_EQ(movablePins(Variant::Classic, s, 2),
              (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(movablePins(Variant::Classic, s, 6), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_FALSE(anyMovable(Variant::Classic, SeatState{0, {-1, -1, -1, 56}, true, false}, 5));
}

TEST(LudoRules, BotPrefersCapturesAndNeverPicksAFrozenPin) {
    auto seats = twoSeats({27, 10, -1, -1}, {4, -1, -1, -1});
    // Pin 0 lands on 30, the cell of the other seat's 4, and captures; pin 1 could only step from
    // 10 to 13.
    EXPECT_EQ(chooseBotPin(Variant::Classic, seats, 0, 3), 0);
    seats = twoSeats({-1, -1, -1, -1}, {4, -1, -1, -1});
    // Every pin is in the yard and the roll is no six, so there is nothing to pick and the answer
    // is -1.
    EXPECT_EQ(chooseBotPin(Variant::Classic, seats, 0, 3), -1);
    seats = twoSeats({-1, 20, -1, -1}, {-1, -1, -1, -1});
    EXPECT_EQ(chooseBotPin(Variant::Classic, seats, 0, 6), 0);  // leaving the yard beats a step
}

// 2 to 4 seats at places 0 to 3 (two seats opposite), pins anywhere on
// their route, some seats gone, in one of the variants.
std::pair<Variant, std::vector<SeatState>> randomSeats(std::mt19937& random) {
    const Variant variants[] = {Variant::Classic, Variant::Turbo, Variant::Bite};
    const Variant variant = variants[random() % 3];
    const int count = 2 + static_cast<int>(random() % 3);
    std::vector<SeatState> seats;
    for (int s = 0; s < count; ++s) {
        // Two seats get places 0 and 2, more seats get 0, 1, 2 and so on. One seat in eight on
        // average is out of play, and hasCaptured is drawn too because Bite's route depends on it.
        SeatState seat{count == 2 ? 2 * s : s, {}, random() % 8 != 0, random() % 2 == 0};
        for (int& p : seat.pins) {
            const int draw = static_cast<int>(random() % 70);
            // Of the 70 draws, 0 to 9 mean the yard and 10 to 13 home. The rest cover each route
            // index once: 14 to 55 stay as they are, and 56 to 69 wrap to 0 to 13.
            p = draw < 10 ? kYard : draw < 14 ? kHome : draw % 56;
        }
        seats.push_back(seat);
    }
    return {variant, seats};
}

TEST(LudoRules, TheLevelsTableMovesAndCapturesAsTheRulesDo) {
    // The seed is fixed, so the `i` printed with a failure leads to the same position on every
    // run.
    std::mt19937 random(31);
    for (int i = 0; i < 3000; ++i) {
        const auto [variant, seats] = randomSeats(random);
        const int seat = static_cast<int>(random() % seats.size());
        const int dice = 1 + static_cast<int>(random() % 6);
        const auto table = tableOf(variant, seats);
        const auto movable = movablePins(variant, seats[seat], dice);
        std::array<bool, 4> onTable{};
        for (const auto& m : table.moves(seat, dice)) {
            onTable[m.pin] = true;
            // Every move in the table starts from the same position, so each is tried on a fresh
            // copy.
            auto trial = seats;
            const auto move = applyMove(variant, trial, seat, m.pin, dice);
            ASSERT_TRUE(move) << i;
            EXPECT_EQ(m.to, move->to) << i;
            EXPECT_EQ(m.capturedSeat, move->capturedSeat) << i;
            EXPECT_EQ(m.capturedPin, move->capturedPin) << i;
            EXPECT_EQ(m.extraRoll, move->extraTurn) << i;
        }
        // Checks the other direction: a movable pin that the table leaves out would pass the loop
        // unnoticed. Where nothing can move, both arrays are all false.
        EXPECT_EQ(onTable, movable) << i;
    }
}

TEST(LudoRules, BotsOfEveryLevelPickAMovablePin) {
    using LudoGame::rules::ComputerLevel;
    std::mt19937 random(8);
    for (int i = 0; i < 1200; ++i) {
        const auto [variant, seats] = randomSeats(random);
        const int seat = static_cast<int>(random() % seats.size());
        const int dice = 1 + static_cast<int>(random() % 6);
        const auto movable = movablePins(variant, seats[seat], dice);
        const bool any = anyMovable(variant, seats[seat], dice);
        for (ComputerLevel level :
             {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
            // Hard still gets 300 of the 1200 positions.
            if (level == ComputerLevel::Hard && i % 4 != 0) continue;  // slow in a debug build
            const int pin = chooseBotPin(level, variant, seats, seat, dice);
            if (!any) {
                EXPECT_EQ(pin, -1) << i;
                continue;
            }
            // These two stop the test before an index out of range is used on `movable` below.
            ASSERT_GE(pin, 0) << i;
            ASSERT_LT(pin, 4) << i;
            EXPECT_TRUE(movable[pin]) << i << " " << LudoGame::rules::levelName(level);
        }
        // The call without a level has to choose just as Normal does, also when the answer is -1.
        EXPECT_EQ(chooseBotPin(ComputerLevel::Normal, variant, seats, seat, dice),
                  chooseBotPin(variant, seats, seat, dice));
    }
    const std::vector<SeatState> two = twoSeats({10, -1, -1, -1}, {-1, -1, -1, -1});
    // The second seat sits at place 2 but has index 1, so passing a place instead of an index is
    // answered with -1.
    EXPECT_EQ(chooseBotPin(ComputerLevel::Hard, Variant::Classic, two, 2, 6), -1);  // no such seat
}

TEST(LudoRules, HardBotCapturesTheNearWinner) {
    // Place 2's last pin on route 40 is cell 14, which pin 0 reaches with a 4.
    const auto seats = twoSeats({10, 52, -1, -1}, {56, 56, 56, 40});
    // 40 + 26 = 66, less the 52 cells of the loop, is 14, the cell of 10 + 4. Pin 1 could go home
    // with the same roll, 52 + 4 = 56, so the capture has to outweigh even that.
    EXPECT_EQ(chooseBotPin(LudoGame::rules::ComputerLevel::Hard, Variant::Classic, seats, 0, 4), 0);
}

}  // namespace
}  // namespace server::rules
