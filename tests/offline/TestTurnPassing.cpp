/*
 * Checks which seat diceTurnControl() gives the next turn to, from states set by hand rather than
 * reached by play. Each case describes the moment after a roll: who rolled what, who has finished,
 * and whether a pin was captured or came home. The one parameterised test writes this into a fresh
 * LocalGame, asks for the next turn once and compares the seat. The tables below run it for two,
 * three and four seats and for team-up play.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GameSetup.h"
#include "offline/LocalGame.h"

namespace LudoGame::test {
namespace {

// A seat of -1 stands for the time before the first turn. The defaults describe a plain roll with
// no capture, no pin home and nobody finished.
struct TurnCase {
    const char* name;
    LocalGameMode mode;
    int seat;  // the seat that rolled (playerIndex)
    int roll;
    std::vector<int> finished = {};  // players who have finished, in order
    int captured = 0;                // bytePinId
    int reached = 0;                 // AgainDiceTrunOnReachDestination
    int pinsHome = 0;                // pinIntoHome
    int next = 0;                    // the seat of the next turn
};

class TurnPassing : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnPassing, GivesTheNextTurn) {
    const auto& c = GetParam();
    LocalGame game(c.mode);
    int place = 1;
    // Places follow the order of the list: {3, 2} gives player 3 the first place and player 2 the
    // second.
    for (int p : c.finished) finish(game, p, place++);
    game.playerIndex = c.seat;
    game.tempNumberOfPlayer = c.seat;
    // Before the first turn the seat is -1, which is no player, so seat 0 is used for the lookups
    // below.
    const int rolling = c.seat < 0 ? 0 : c.seat;
    // The seat that rolls and the player whose pins move can differ. In team-up play a finished
    // seat 0 rolls for its partner, so playerIndex stays 0 while numberOfPlayer becomes 2.
    game.numberOfPlayer =
        c.mode.teamUp() && game.finished(rolling) ? LocalGame::partnerOf(rolling) : rolling;
    game.numberGot = c.roll;
    game.bytePinId = c.captured;
    game.AgainDiceTrunOnReachDestination = c.reached;
    game.pinIntoHome = c.pinsHome;
    EXPECT_EQ(game.diceTurnControl(), c.next);
    // The call must also store its answer, since the next search starts from playerIndex.
    EXPECT_EQ(game.playerIndex, c.next);
}

const auto S = LocalPlay::Single;
const auto T = LocalPlay::TeamUp;
const auto P = LocalOpponent::People;
const auto C = LocalOpponent::Computer;
// Each mode lists the seats, the kind of play and the opponent.
const LocalGameMode two{2, S, P}, three{3, S, P}, four{4, S, P}, team{4, T, P}, bots{4, S, C};

// Two players sit opposite each other in seats 0 and 2, so a plain 3 from seat 0 passes to 2 and
// never to 1. A six, a capture or a pin reaching 56 keeps the turn.
INSTANTIATE_TEST_SUITE_P(TwoSeats, TurnPassing,
                         ::testing::Values(TurnCase{"FirstTurn", two, -1, 0, {}, 0, 0, 0, 0},
                                           TurnCase{"ZeroToTwo", two, 0, 3, {}, 0, 0, 0, 2},
                                           TurnCase{"TwoToZero", two, 2, 3, {}, 0, 0, 0, 0},
                                           TurnCase{"SixKeeps", two, 2, 6, {}, 0, 0, 0, 2},
                                           TurnCase{"CaptureKeeps", two, 0, 2, {}, 9, 30, 0, 0},
                                           TurnCase{"HomeKeeps", two, 0, 2, {}, 0, 56, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pin reaching 56 normally earns another turn, but not when it is the fourth: with four pins
// home the seat has finished and the turn moves on, from 2 to 0 or from 1 to 2.
INSTANTIATE_TEST_SUITE_P(
    ThreeSeats, TurnPassing,
    ::testing::Values(TurnCase{"ZeroToOne", three, 0, 2, {}, 0, 0, 0, 1},
                      TurnCase{"TwoWrapsToZero", three, 2, 2, {}, 0, 0, 0, 0},
                      TurnCase{"FinishedSeatSkipped", three, 0, 2, {1}, 0, 0, 0, 2},
                      TurnCase{"SeatTwoJustFinished", three, 2, 3, {2}, 0, 56, 4, 0},
                      TurnCase{"SeatOneJustFinished", three, 1, 3, {1}, 0, 56, 4, 2},
                      // A kept turn of a seat that can no longer play would stay
                      // at the seat before seat 0 once the search starts over;
                      // it goes to seat 0.
                      TurnCase{"KeptTurnOfAFinishedSeat", three, 2, 6, {2}, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The search passes over finished seats and wraps after seat 3: with 3 and 2 finished, the turn
// after seat 2 goes to 0. A finished neighbour does not matter when the roll keeps the turn, as
// with a six in seat 2.
INSTANTIATE_TEST_SUITE_P(
    FourSeats, TurnPassing,
    ::testing::Values(TurnCase{"ZeroToOne", four, 0, 3, {}, 0, 0, 0, 1},
                      TurnCase{"ThreeToZero", four, 3, 3, {}, 0, 0, 0, 0},
                      TurnCase{"ThreeKeeps", four, 3, 6, {}, 0, 0, 0, 3},
                      TurnCase{"ThreeCaptureKeeps", four, 3, 4, {}, 2, 20, 0, 3},
                      TurnCase{"FinishedOneSkipped", four, 0, 3, {1}, 0, 0, 0, 2},
                      TurnCase{"TwoSkipsFinishedThree", four, 2, 3, {3}, 0, 0, 0, 0},
                      TurnCase{"TwoKeepsDespiteFinishedThree", four, 2, 6, {3}, 0, 0, 0, 2},
                      TurnCase{"TwoJustFinished", four, 2, 3, {2}, 0, 56, 4, 3},
                      TurnCase{"TwoJustFinishedAfterThree", four, 2, 3, {3, 2}, 0, 56, 4, 0},
                      TurnCase{"ThreeJustFinished", four, 3, 3, {3}, 0, 56, 4, 0},
                      TurnCase{"OneJustFinished", four, 1, 3, {1}, 0, 56, 4, 2},
                      TurnCase{"TwoFinishedPlayersSkipped", four, 0, 3, {1, 2}, 0, 0, 0, 3},
                      TurnCase{"AgainstTheComputer", bots, 0, 3, {1}, 0, 0, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Here finished seats are not skipped: after seat 3 the turn goes to seat 0 even though player 0
// has finished. Such a seat also passes the turn on as usual, so a 4 from seat 0 leads to seat 1.
INSTANTIATE_TEST_SUITE_P(
    TeamUp, TurnPassing,
    ::testing::Values(TurnCase{"ZeroKeeps", team, 0, 6, {}, 0, 0, 0, 0},
                      TurnCase{"ZeroToOne", team, 0, 3, {}, 0, 0, 0, 1},
                      TurnCase{"OneToTwo", team, 1, 3, {}, 0, 0, 0, 2},
                      TurnCase{"ThreeToZero", team, 3, 3, {}, 0, 0, 0, 0},
                      TurnCase{"ThreeCaptureKeeps", team, 3, 3, {}, 5, 12, 0, 3},
                      TurnCase{"TwoHomeKeeps", team, 2, 3, {}, 0, 56, 1, 2},
                      // A finished team-up player keeps rolling for its partner.
                      TurnCase{"FinishedSeatStillPlays", team, 3, 3, {0}, 0, 0, 0, 0},
                      TurnCase{"FinishedSeatPasses", team, 0, 4, {0}, 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both seats of a two-player game have finished, so no seat can take the turn. The search has to
// give up with -1 instead of going round the table for ever.
TEST(TurnPassing, NoSeatLeftEndsTheSearch) {
    LocalGame game(modeOf(2));
    finish(game, 0, 1);
    finish(game, 2, 2);
    game.playerIndex = 2;
    game.numberGot = 3;
    EXPECT_EQ(game.diceTurnControl(), -1);
}

}  // namespace
}  // namespace LudoGame::test
