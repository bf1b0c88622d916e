/*
 * Checks the rules of the offline game without a board: which pins a roll lets move, which pin a
 * move captures, how a move is applied, and who wins and when the game ends. The tests set the
 * positions and playerIndex first and then call rollValue, which works out the movable pins from
 * them. A move then goes through pinClickRequestByLocalPlayer and moveFinished, followed by
 * runBackFinished if a pin was captured. Tables of cases drive the three larger rule sets.
 * Positions count along each player's own route, from -1 in the yard to 56 at home.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GameSetup.h"
#include "offline/LocalGame.h"

namespace LudoGame::test {
namespace {

using Ludo::model::Player;

TEST(LocalGame, PlayersStartWithTheirPinsInTheYard) {
    LocalGame game(modeOf(4));
    ASSERT_EQ(game.gamePlayer.PLAYER.size(), 4u);
    const char* names[4] = {"A", "B", "C", "D"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(game.player(k).userName, names[k]);
        ASSERT_EQ(game.player(k).pins.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            // Ids come from the player and the pin index together, so a pin can be named by its id
            // alone in the calls that move or capture it.
            EXPECT_EQ(game.player(k).pins[i].id, pinId(k, i));
            EXPECT_EQ(game.player(k).pins[i].currentPosition, -1);
            EXPECT_FALSE(game.player(k).pins[i].moveble);
        }
    }
}

// --- movable pins ---

struct MovableCase {
    const char* name;
    // -1 is the yard, 0 to 50 the shared track, 51 to 55 the player's own home column and 56 home.
    std::array<int, 4> positions;
    int roll;
    std::array<bool, 4> movable;
    // With several movable pins this is the last of them in index order: in NearHome pins 2 and 4
    // can move and the id is 4. It is compared only when at least one pin can move, so the 0 in
    // the other rows is not checked.
    int lastMovableId;  // pinIdForAutomaticMove
    // Counts the pins that cannot move on a roll other than 6. On a 6 it stays 0 and
    // changeDiceTrun does the counting.
    int numberOfFalse;
    // Counts the pins that cannot move on a 6: 4 in SixInHomeColumn, 3 in SixAtFifty, and 0 for
    // the other rolls.
    int changeDiceTrun;
    // Follows from the number of movable pins for a person's seat: none passes the turn, one moves
    // by itself, and two or more wait for a tap.
    AfterRoll next;
};

class MovablePins : public ::testing::TestWithParam<MovableCase> {};

TEST_P(MovablePins, FollowTheRoll) {
    const auto& c = GetParam();
    LocalGame game(modeOf(2));
    game.playerIndex = 0;
    placePins(game, 0, c.positions);
    // The roll must come after the pins are placed: the flags and counters checked below are
    // worked out from the positions at this moment.
    game.rollValue(c.roll);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game.player(0).pins[i].moveble, c.movable[i]) << i;
    int count = 0;
    for (bool m : c.movable) count += m ? 1 : 0;
    EXPECT_EQ(game.numberOfPinIdTrue, count);
    if (count > 0) {
        EXPECT_EQ(game.pinIdForAutomaticMove, c.lastMovableId);
    }
    EXPECT_EQ(game.numberOfFalse, c.numberOfFalse);
    EXPECT_EQ(game.changeDiceTrun, c.changeDiceTrun);
    EXPECT_EQ(game.afterRoll(), c.next);
}

// A pin in the yard needs a 6, and a pin on its way must not overshoot 56. In NearHome a 4 would
// take 53 to 57, which is refused, while 52 reaches 56 exactly and 50 reaches 54. In SixAtFifty 50
// + 6 = 56 is allowed and 51 + 6 = 57 is not.
INSTANTIATE_TEST_SUITE_P(Table, MovablePins,
                         ::testing::Values(MovableCase{"SixAllInYard",
                                                       {-1, -1, -1, -1},
                                                       6,
                                                       {true, true, true, true},
                                                       4,
                                                       0,
                                                       0,
                                                       AfterRoll::WaitForTap},
                                           MovableCase{"FiveAllInYard",
                                                       {-1, -1, -1, -1},
                                                       5,
                                                       {false, false, false, false},
                                                       0,
                                                       4,
                                                       0,
                                                       AfterRoll::Pass},
                                           MovableCase{"OneOnTrack",
                                                       {-1, 10, -1, -1},
                                                       3,
                                                       {false, true, false, false},
                                                       2,
                                                       3,
                                                       0,
                                                       AfterRoll::AutomaticMove},
                                           MovableCase{"NearHome",
                                                       {53, 52, 56, 50},
                                                       4,
                                                       {false, true, false, true},
                                                       4,
                                                       2,
                                                       0,
                                                       AfterRoll::WaitForTap},
                                           MovableCase{"ExactlyHome",
                                                       {53, -1, 56, 56},
                                                       3,
                                                       {true, false, false, false},
                                                       1,
                                                       3,
                                                       0,
                                                       AfterRoll::AutomaticMove},
                                           MovableCase{"SixInHomeColumn",
                                                       {51, 55, 56, 56},
                                                       6,
                                                       {false, false, false, false},
                                                       0,
                                                       0,
                                                       4,
                                                       AfterRoll::Pass},
                                           MovableCase{"SixAtFifty",
                                                       {50, 51, 56, 56},
                                                       6,
                                                       {true, false, false, false},
                                                       1,
                                                       0,
                                                       3,
                                                       AfterRoll::AutomaticMove}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalGame, TheComputerChoosesForItsSeatsOnlyWhenThereIsAChoice) {
    LocalGame game(modeOf(4, LocalPlay::Single, LocalOpponent::Computer));
    game.playerIndex = 1;
    game.rollValue(6);
    EXPECT_EQ(game.afterRoll(), AfterRoll::ComputerChooses);
    placePins(game, 1, {-1, 20, -1, -1});
    // Only the pin on 20 can use a 2, so the move is automatic although the seat belongs to the
    // computer: the number of movable pins is looked at before who plays the seat. The 6 below
    // frees the three yard pins as well, and there is a choice again.
    game.rollValue(2);
    EXPECT_EQ(game.afterRoll(), AfterRoll::AutomaticMove);
    game.rollValue(6);
    EXPECT_EQ(game.afterRoll(), AfterRoll::ComputerChooses);
    // The person's own seat: taps.
    game.playerIndex = 0;
    game.rollValue(6);
    EXPECT_EQ(game.afterRoll(), AfterRoll::WaitForTap);
}

TEST(LocalGame, TeamUpFinishedSeatMovesItsPartnersPins) {
    LocalGame game(modeOf(4, LocalPlay::TeamUp));
    finish(game, 0, 1);
    placePins(game, 2, {10, -1, -1, -1});
    game.playerIndex = 0;
    game.rollValue(3);
    // The turn and the moved pins belong to different seats here. numberOfPlayer becomes the
    // partner whose pins move, while tempNumberOfPlayer keeps the seat that rolled.
    EXPECT_EQ(game.numberOfPlayer, 2);
    EXPECT_EQ(game.tempNumberOfPlayer, 0);
    EXPECT_TRUE(game.player(2).pins[0].moveble);
    EXPECT_EQ(game.pinIdForAutomaticMove, pinId(2, 0));
    // Not in single games: the finished seat's own pins stay.
    LocalGame single(modeOf(4));
    finish(single, 0, 1);
    single.playerIndex = 0;
    single.rollValue(3);
    EXPECT_EQ(single.numberOfPlayer, 0);
    // A finished seat in a single game has nothing left to move and no partner to move for, so its
    // roll passes.
    EXPECT_EQ(single.afterRoll(), AfterRoll::Pass);
}

// --- capture ---

struct Opponent {
    int player;
    int index;
    // Counted on this player's own route. Each player starts 13 cells after the one before, so
    // seen from player 0 a track position p of player k is cell (13 * k + p) mod 52.
    int position;
};

// One roll of one pin against a set of other pins. The others may include further pins of the
// mover, as in OwnPinsAreNeverCaptured.
struct CaptureCase {
    const char* name;
    // Matters for the partner's pins: the same position is captured in a single game and spared in
    // team-up.
    LocalPlay play;
    int mover;
    int from;  // the mover's pin 0
    int roll;
    std::vector<Opponent> others;
    int captured;  // pin id, or 0
};

class CaptureRule : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureRule, FindsThePinToCapture) {
    const auto& c = GetParam();
    LocalGame game(modeOf(4, c.play));
    game.playerIndex = c.mover;
    game.player(c.mover).pins[0].currentPosition = c.from;
    for (const auto& o : c.others) game.player(o.player).pins[o.index].currentPosition = o.position;
    // findBytePinId is given just the pin, so the number of steps has to be in the game already;
    // the pin itself still stands on its old position when it is asked.
    game.rollValue(c.roll);
    EXPECT_EQ(game.findBytePinId(pinId(c.mover, 0)), c.captured);
}

constexpr auto S = LocalPlay::Single;
constexpr auto T = LocalPlay::TeamUp;

// Several rows put two pins on equal numbers where no capture may follow. SafeEight lands on 8,
// which is also (13 + 47) mod 52, but that cell is safe. HomeColumnCapturesNobody reaches 51,
// equal to 39 + 12, yet 51 is the mover's own column. LeavingTheYard has an opponent on (13 + 44)
// mod 52 = 5, the sum of -1 and 6, while the pin really goes to 0. In
// PinsInTheirHomeColumnAreNotOnTheTrack 13 + 54 comes to 15 as well, although the pin has left the
// track.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureRule,
    ::testing::Values(
        // Player 1's position 2 is route index 13 + 2 = 15 of player 0.
        CaptureCase{"Single", S, 0, 10, 5, {{1, 0, 2}}, pinId(1, 0)},
        CaptureCase{"Miss", S, 0, 10, 4, {{1, 0, 2}}, 0},
        CaptureCase{"StackOfTwo", S, 0, 10, 5, {{1, 0, 2}, {1, 3, 2}}, 0},
        // Player 2's position 41 is route index (26 + 41) mod 52 = 15 too.
        CaptureCase{"TwoColoursOnTheCell", S, 0, 10, 5, {{1, 0, 2}, {2, 1, 41}}, 0},
        CaptureCase{"OtherColoursStartCell", S, 0, 10, 3, {{1, 0, 0}}, 0},
        CaptureCase{"SafeEight", S, 0, 5, 3, {{1, 0, 47}}, 0},
        CaptureCase{"SafeFortySeven", S, 0, 44, 3, {{2, 0, 21}}, 0},
        CaptureCase{"LastTrackCell", S, 0, 46, 4, {{3, 0, 11}}, pinId(3, 0)},
        CaptureCase{"HomeColumnCapturesNobody", S, 0, 48, 3, {{3, 0, 12}}, 0},
        CaptureCase{"LeavingTheYard", S, 0, -1, 6, {{1, 0, 44}}, 0},
        CaptureCase{"PinsInTheirHomeColumnAreNotOnTheTrack", S, 0, 10, 5, {{1, 0, 54}}, 0},
        // Seen from player 2, player 0's position 50 is route index (26 + 50) mod 52 = 24.
        CaptureCase{"WrapsAroundTheLoop", S, 2, 20, 4, {{0, 2, 50}}, pinId(0, 2)},
        CaptureCase{"PartnerSafeInTeamUp", T, 0, 10, 5, {{2, 1, 41}}, 0},
        CaptureCase{"PartnerCapturedInSingle", S, 0, 10, 5, {{2, 1, 41}}, pinId(2, 1)},
        CaptureCase{"OpponentInTeamUp", T, 0, 10, 5, {{1, 0, 2}}, pinId(1, 0)},
        CaptureCase{"OwnPinsAreNeverCaptured", S, 0, 10, 5, {{0, 1, 15}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- applying a move ---

TEST(LocalGame, MovesPinsAndRefusesPinsThatMayNotMove) {
    LocalGame game(modeOf(2));
    game.playerIndex = 0;
    placePins(game, 0, {-1, 53, 20, 56});
    game.player(2).pins[0].currentPosition = 49;  // route index (26 + 49) mod 52 = 23 of player 0

    game.rollValue(6);
    auto out = game.pinClickRequestByLocalPlayer(pinId(0, 0));
    ASSERT_TRUE(out);
    // DICE is the number of steps taken and not the value rolled: leaving the yard on a 6 is one
    // step, from -1 to 0.
    EXPECT_EQ(out->DICE, 1);
    EXPECT_EQ(out->PIN_POS, 0);
    EXPECT_EQ(out->BYTE_PIN, 0);
    EXPECT_EQ(game.player(0).pins[0].currentPosition, 0);

    game.rollValue(4);
    // A refused request returns an empty result and moves nothing. The three refusals have
    // different reasons: too many steps, already home, and a pin of another player.
    EXPECT_FALSE(game.pinClickRequestByLocalPlayer(pinId(0, 1)));  // 53 + 4 > 56
    EXPECT_FALSE(game.pinClickRequestByLocalPlayer(pinId(0, 3)));  // at home
    EXPECT_FALSE(game.pinClickRequestByLocalPlayer(pinId(2, 0)));  // not the mover's
    EXPECT_EQ(game.player(2).pins[0].currentPosition, 49);
    game.rollValue(3);
    out = game.pinClickRequestByLocalPlayer(pinId(0, 2));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->DICE, 3);
    EXPECT_EQ(out->PIN_POS, 23);
    EXPECT_EQ(out->BYTE_PIN, pinId(2, 0));
    EXPECT_EQ(game.bytePinId, pinId(2, 0));
    // The captured pin stays until its run back ends.
    EXPECT_EQ(game.player(2).pins[0].currentPosition, 49);
    // The outcome tells the caller to let the captured pin run home first; runBackFinished is what
    // puts it back to -1, so leaving that call out would keep it on the track.
    EXPECT_EQ(game.moveFinished(pinId(0, 2)).end, MoveEnd::AwaitRunBack);
    EXPECT_EQ(game.AgainDiceTrunOnReachDestination, 23);
    game.runBackFinished(pinId(2, 0));
    EXPECT_EQ(game.player(2).pins[0].currentPosition, -1);

    game.rollValue(3);
    out = game.pinClickRequestByLocalPlayer(pinId(0, 1));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->PIN_POS, 56);
    // The pin goes from 53 to exactly 56. The turn passes even though
    // AgainDiceTrunOnReachDestination holds 56, so that field alone does not mean another roll.
    EXPECT_EQ(game.moveFinished(pinId(0, 1)).end, MoveEnd::PassTurn);
    // Counts the pin that was placed at home at the start together with the one that has just
    // arrived.
    EXPECT_EQ(game.pinIntoHome, 2);
    EXPECT_EQ(game.AgainDiceTrunOnReachDestination, 56);
}

// --- winners ---

struct WinnerCase {
    const char* name;
    // The number of seats, the play and the kind of opponent all take part in deciding when the
    // game ends.
    LocalGameMode mode;
    std::vector<int> finishedBefore;  // players who finished earlier, in order
    int finisher;
    // One more than the number of players in finishedBefore, as places are handed out in order of
    // finishing.
    int winPos;
    bool ends;
    // True for the first and second place in the table and false for the third, whether or not the
    // game ends with it.
    bool badge;
};

class WinnerRules : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(WinnerRules, PlaceAndEnd) {
    const auto& c = GetParam();
    LocalGame game(c.mode);
    int place = 1;
    for (int p : c.finishedBefore) finish(game, p, place++);
    // The finisher (or, in team-up, the seat rolling for it) brings its last pin home.
    const int rolling = c.finisher;
    game.playerIndex = rolling;
    // Three pins are home and the last is three steps away, so the roll of 3 below is an exact
    // finish and no other pin can move.
    placePins(game, c.finisher, {56, 56, 56, 53});
    game.rollValue(3);
    // Makes sure that the roll moves the finisher's own pins; in team-up a seat that had already
    // finished would be moving its partner's.
    ASSERT_EQ(game.numberOfPlayer, c.finisher);
    ASSERT_TRUE(game.pinClickRequestByLocalPlayer(pinId(c.finisher, 3)));
    // The status, the place and the end of the game are read after this call, which settles the
    // finished move.
    const MoveOutcome out = game.moveFinished(pinId(c.finisher, 3));
    EXPECT_EQ(game.player(c.finisher).status, Player::Status::WINNER);
    EXPECT_EQ(game.player(c.finisher).winPos, c.winPos);
    EXPECT_EQ(out.end == MoveEnd::GameOver, c.ends);
    EXPECT_EQ(game.gameOver(), c.ends);
    EXPECT_EQ(out.badge, c.badge);
    if (!c.ends) {
        EXPECT_EQ(game.AgainDiceTrunOnReachDestination, 56);
    }
}

const auto kPeople = LocalOpponent::People;
const auto kComputer = LocalOpponent::Computer;

// Among people the game ends when one seat is left unfinished: after the first place of two, the
// second of three or the third of four. Against the computer it also ends as soon as seat 0
// finishes, so FourFirstLocalAgainstComputer ends at once while a bot finishing first does not end
// it. In team-up it ends when both partners are home: players 2 and 0 finish it in second place,
// players 1 and 0 do not, and TeamUpThird ends when 2 joins 0.
INSTANTIATE_TEST_SUITE_P(
    Table, WinnerRules,
    ::testing::Values(
        WinnerCase{"TwoSeats", {2, S, kPeople}, {}, 2, 1, true, true},
        WinnerCase{"TwoSeatsComputer", {2, S, kComputer}, {}, 0, 1, true, true},
        WinnerCase{"ThreeFirst", {3, S, kPeople}, {}, 1, 1, false, true},
        WinnerCase{"ThreeFirstLocalAgainstComputer", {3, S, kComputer}, {}, 0, 1, true, true},
        WinnerCase{"ThreeFirstBot", {3, S, kComputer}, {}, 2, 1, false, true},
        WinnerCase{"ThreeSecond", {3, S, kPeople}, {1}, 0, 2, true, true},
        WinnerCase{"FourFirst", {4, S, kPeople}, {}, 3, 1, false, true},
        WinnerCase{"FourFirstLocalAgainstComputer", {4, S, kComputer}, {}, 0, 1, true, true},
        WinnerCase{"FourSecond", {4, S, kPeople}, {2}, 0, 2, false, true},
        WinnerCase{"FourSecondBotsAgainstComputer", {4, S, kComputer}, {1}, 3, 2, false, true},
        WinnerCase{"FourSecondLocalAgainstComputer", {4, S, kComputer}, {1}, 0, 2, true, true},
        WinnerCase{"FourThird", {4, S, kPeople}, {1, 2}, 0, 3, true, false},
        WinnerCase{"TeamUpPairDone", {4, T, kPeople}, {2}, 0, 2, true, true},
        WinnerCase{"TeamUpOtherPairDone", {4, T, kPeople}, {1}, 3, 2, true, true},
        WinnerCase{"TeamUpPairsSplit", {4, T, kPeople}, {1}, 0, 2, false, true},
        WinnerCase{"TeamUpThird", {4, T, kPeople}, {1, 0}, 2, 3, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalGame, TeamUpPartnerFinishedByTheRollingSeat) {
    LocalGame game(modeOf(4, LocalPlay::TeamUp));
    finish(game, 0, 1);
    placePins(game, 2, {56, 56, 56, 55});
    game.playerIndex = 0;
    game.rollValue(1);
    // The pin belongs to player 2 while playerIndex is 0. The request is accepted because the
    // finished seat rolls for its partner, whereas in a two-seat game a pin of player 2 was
    // refused.
    ASSERT_TRUE(game.pinClickRequestByLocalPlayer(pinId(2, 3)));
    EXPECT_EQ(game.moveFinished(pinId(2, 3)).end, MoveEnd::GameOver);
    // The second place goes to the owner of the pin and not to the seat that rolled, which keeps
    // its first place.
    EXPECT_EQ(game.player(2).winPos, 2);
}

}  // namespace
}  // namespace LudoGame::test
