#include <gtest/gtest.h>

#include "server/common/LudoRules.h"

namespace server::rules {
namespace {

struct TargetCase {
    Variant variant;
    int from;
    int dice;
    bool hasCaptured;
    std::optional<int> expected;
};

TEST(LudoRules, TargetOfARoll) {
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

std::vector<SeatState> twoSeats(std::array<int, 4> a, std::array<int, 4> b) {
    return {SeatState{0, a, true, false}, SeatState{2, b, true, false}};
}

TEST(LudoRules, CapturesALonePinOffSafeCells) {
    // Seat at place 2 starts 26 cells further: its route index 4 is cell 30,
    // which is route index 30 of place 0.
    auto seats = twoSeats({27, -1, -1, -1}, {4, -1, -1, -1});
    auto move = applyMove(Variant::Classic, seats, 0, 0, 3);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->to, 30);
    EXPECT_EQ(move->capturedSeat, 1);
    EXPECT_EQ(move->capturedPin, 0);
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
    move = applyMove(Variant::Classic, seats, 0, 0, 3);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->capturedSeat, -1);
    EXPECT_EQ(seats[1].pins[0], 8);
    EXPECT_FALSE(move->extraTurn);

    // Two pins together stand their ground.
    seats = twoSeats({27, -1, -1, -1}, {4, 4, -1, -1});
    move = applyMove(Variant::Classic, seats, 0, 0, 3);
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
    auto home = applyMove(Variant::Classic, seats, 0, 1, 6);
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->reachedHome);
    EXPECT_TRUE(home->extraTurn);
    EXPECT_FALSE(applyMove(Variant::Classic, seats, 0, 0, 5));  // yard without a six
    EXPECT_FALSE(applyMove(Variant::Classic, seats, 0, 4, 6));  // no such pin
    EXPECT_FALSE(applyMove(Variant::Classic, seats, 3, 0, 6));  // no such seat
    EXPECT_EQ(seats[0].pins[0], -1);
}

TEST(LudoRules, ScoreAndMovablePins) {
    SeatState s{0, {56, 56, 10, 0}, true, false};
    EXPECT_EQ(score(s), 234);
    s.pins = {-1, -1, -1, -1};
    EXPECT_EQ(score(s), 0);
    s.pins = {-1, 3, 55, 56};
    EXPECT_EQ(movablePins(Variant::Classic, s, 2),
              (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(movablePins(Variant::Classic, s, 6), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_FALSE(anyMovable(Variant::Classic, SeatState{0, {-1, -1, -1, 56}, true, false}, 5));
}

TEST(LudoRules, BotPrefersCapturesAndNeverPicksAFrozenPin) {
    auto seats = twoSeats({27, 10, -1, -1}, {4, -1, -1, -1});
    EXPECT_EQ(chooseBotPin(Variant::Classic, seats, 0, 3), 0);
    seats = twoSeats({-1, -1, -1, -1}, {4, -1, -1, -1});
    EXPECT_EQ(chooseBotPin(Variant::Classic, seats, 0, 3), -1);
    seats = twoSeats({-1, 20, -1, -1}, {-1, -1, -1, -1});
    EXPECT_EQ(chooseBotPin(Variant::Classic, seats, 0, 6), 0);  // leaving the yard beats a step
}

}  // namespace
}  // namespace server::rules
