/*
 * Plays offline games through the board view and its engine with chosen dice values, and compares
 * what the seats and pins show with what the engine's game holds. A typical test places pins,
 * calls roll and then waits fractions of a second, so that the checks before and after a wait
 * bracket the moment a turn passes or a pin arrives. Pin ids run from 1 through the seats, four to
 * a seat, so pin(9) is the first pin of seat 2. A two-seat game is played by seats 0 and 2, which
 * is why its turn passes from 0 to 2.
 */
#include <gtest/gtest.h>

#include "OfflineBoardFixture.h"
#include "platform/ui/Image.h"

namespace LudoGame::test {
namespace {

using Ludo::model::Player;

class LocalBoard : public OfflineBoardFixture {};

TEST_F(LocalBoard, StartsWithSeatZeroAfterPointFourSeconds) {
    open(4);
    wait(0.3);
    EXPECT_EQ(view->playerIndex, -1);
    EXPECT_FALSE(rollable(0));
    // 0.3 + 0.15 = 0.45 s, just past the 0.4 s at which the first turn starts; the check at 0.3 s
    // shows that it does not start early.
    wait(0.15);
    EXPECT_EQ(view->playerIndex, 0);
    EXPECT_TRUE(rollable(0));
    EXPECT_FALSE(rollable(1));
    EXPECT_TRUE(view->playerViews[0]->numbreDiceHolder->node().activeSelf());
    EXPECT_FALSE(view->playerViews[1]->numbreDiceHolder->node().activeSelf());
    EXPECT_EQ(store.get(Constants::PKeys::ONLINE_PLAYER), 0);
    EXPECT_EQ(hooks.vibrations, 1);
    const char* names[4] = {"A", "B", "C", "D"};
    const char* avatars[4] = {"Avtar/1", "Avtar/2", "Avtar/3", "Avtar/4"};
    for (int s = 0; s < 4; ++s) {
        PlayerView& seat = *view->playerViews[s];
        EXPECT_EQ(seat.userName, names[s]);
        // The picture follows the seat's diceColor and not its number, so the expected sprite is
        // looked up by colour.
        EXPECT_EQ(seat.localPlayerImage->sprite(), avatars[seat.diceColor]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(seat.pinViewList[i]->id, 4 * s + i + 1);
            EXPECT_EQ(seat.pinViewList[i]->currentPositon, -1);
        }
    }
}

TEST_F(LocalBoard, APointerOnTheLocalSeatsDiceReachesItsButton) {
    open(4);
    wait(0.45);
    ASSERT_TRUE(rollable(0));
    platform::ui::Node& dice = view->playerViews[0]->diseSpriteHolderr->node();
    const platform::ui::Rect r = dice.localRect();
    // The rectangle is in the node's own coordinates while hitTest takes canvas coordinates, so
    // the centre goes through localToCanvas first.
    const platform::ui::Vec2 centre =
        dice.localToCanvas().apply({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_EQ(stage.hitTest(centre), view->playerViews[0]->diseSpriteHolderr);
}

TEST_F(LocalBoard, ARollWithNoMovablePinPassesOnceTheValueHasShown) {
    started(2);
    // A 3 brings no pin out of the yard, so nothing can move. The drawn value leaves the seat's
    // full bag of 12 with 11 entries.
    roll(3);
    EXPECT_FALSE(rollable(0));
    EXPECT_EQ(view->playerViews[0]->numbers.size(), 11u);  // the seat's bag
    // The two waits put the pass between 1.0 and 1.1 s after the roll: seat 0 still holds the turn
    // at the first check and seat 2 has it at the second.
    wait(1.0);
    EXPECT_EQ(view->playerIndex, 0);
    wait(0.1);
    EXPECT_EQ(view->playerIndex, 2);
    EXPECT_TRUE(rollable(2));
    EXPECT_EQ(view->AgainDiceTrunOnReachDestination, 0);
}

TEST_F(LocalBoard, ASixWithAllPinsInTheYardWaitsForATapAndKeepsTheTurn) {
    started(2);
    roll(6);
    wait(2.0);
    // Four movable pins leave a choice, so even after 2 s none has moved; a single movable pin
    // would have gone by itself.
    EXPECT_EQ(engine->game().numberOfPinIdTrue, 4);
    for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(pin(id).currentPositon, -1);
        EXPECT_TRUE(pin(id).rotatePinBottomImage->node().activeSelf()) << id;
    }
    view->pinClick(pin(2));
    wait(0.25);
    // A pin leaving the yard lands on position 0 whatever the 6 would add up to. Both the view's
    // pin and the engine's pin must say so, as each keeps its own position.
    EXPECT_EQ(pin(2).currentPositon, 0);
    EXPECT_EQ(engine->game().player(0).pins[1].currentPosition, 0);
    EXPECT_EQ(view->playerIndex, 0);
    EXPECT_TRUE(rollable(0));
}

TEST_F(LocalBoard, TheOnlyMovablePinMovesByItself) {
    started(2);
    place(0, 0, 10);
    roll(4);
    // The pin rests for about 0.7 s after the roll and then takes about 0.2 s a hop. At 0.65 s it
    // is still on 10, at 0.75 s it is moving, and four hops bring it to 14 at about 1.5 s, before
    // the last check at 1.65 s.
    wait(0.65);
    EXPECT_EQ(pin(1).currentPositon, 10);
    wait(0.1);
    EXPECT_TRUE(view->isMovePinAnim);
    wait(0.9);
    EXPECT_EQ(pin(1).currentPositon, 14);
    EXPECT_EQ(view->playerIndex, 2);
    EXPECT_EQ(view->AgainDiceTrunOnReachDestination, 0);  // cleared by the new turn
}

TEST_F(LocalBoard, TapsThatCannotMoveLeaveTheRollOpen) {
    started(2);
    place(0, 0, 10);
    place(0, 1, 20);
    place(0, 2, 53);
    place(2, 0, 30);
    // With a 4 the pins on 10 and 20 can both move, so the board waits for a tap and does not move
    // one itself.
    roll(4);
    wait(1.0);
    view->pinClick(pin(3));  // 53 + 4 > 56
    view->pinClick(pin(4));  // in the yard
    view->pinClick(pin(9));  // another player's pin
    wait(1.0);
    EXPECT_EQ(pin(3).currentPositon, 53);
    EXPECT_EQ(pin(9).currentPositon, 30);
    EXPECT_TRUE(view->canPinClick);
    view->pinClick(pin(2));
    // An accepted tap closes the roll at once, before the pin has travelled, so a second tap
    // cannot start another move. The refused taps above left canPinClick true.
    EXPECT_FALSE(view->canPinClick);
    wait(1.0);
    EXPECT_EQ(pin(2).currentPositon, 24);
    EXPECT_EQ(view->playerIndex, 2);
}

TEST_F(LocalBoard, ACaptureSendsThePinHomeAndGivesAnotherRollAfterTheRunBack) {
    started(2);
    place(0, 0, 10);
    place(2, 0, 41);  // route index (26 + 41) mod 52 = 15 of seat 0
    roll(5);
    // Each hop and each step of the run back starts on the frame after the last one ended.
    wait(0.7 + 1.2);
    // Five hops from 10 end on 15, the cell of seat 2's pin. That pin is captured when the mover
    // arrives, but its view walks back along the route, so it is still above 0 here.
    EXPECT_EQ(pin(1).currentPositon, 15);
    EXPECT_GT(pin(9).currentPositon, 0);  // running back
    EXPECT_FALSE(rollable(0));
    EXPECT_EQ(hooks.count(BoardSound::biteSoundMusic), 1);
    wait(3.0);
    EXPECT_EQ(pin(9).currentPositon, -1);
    EXPECT_EQ(engine->game().player(2).pins[0].currentPosition, -1);
    // A 5 gives no further roll by itself; seat 0 keeps the turn because of the capture, and its
    // dice opens again only once the captured pin is back at -1.
    EXPECT_EQ(view->playerIndex, 0);
    EXPECT_TRUE(rollable(0));
}

TEST_F(LocalBoard, TheComputerRollsAndChoosesForItsSeats) {
    started(2, LocalPlay::Single, LocalOpponent::Computer);
    roll(2);
    wait(1.1);
    EXPECT_EQ(view->playerIndex, 2);
    EXPECT_FALSE(rollable(2));
    // Queued before the computer's turn reaches its roll, so that the value it draws is a 6. It
    // rolls between 0.8 and 1.1 s after the first check, which is why the bag still holds 12
    // entries at 0.8 s.
    given->values.push_back(6);
    wait(0.8);
    EXPECT_EQ(view->playerViews[2]->numbers.size(), 12u);  // not rolled yet
    wait(0.3);
    EXPECT_EQ(engine->bot->playerNum, 2);
    EXPECT_EQ(engine->game().numberGot, 6);
    wait(1.0);
    // Rule 1: a 6 with every pin in the yard moves the first pin.
    EXPECT_EQ(pin(9).currentPositon, 0);
    // Its pins cannot be tapped; the person's can.
    EXPECT_FALSE(pin(9).node().getComponent<platform::ui::Button>()->interactable());
    EXPECT_TRUE(pin(1).node().getComponent<platform::ui::Button>()->interactable());
}

TEST_F(LocalBoard, TeamUpRollShowsOnTheRollingSeatAndMovesThePartnersPins) {
    started(4, LocalPlay::TeamUp);
    // Seat 0 has finished first, so its roll is spent on the pins of its partner, seat 2: the pin
    // goes from 10 to 13 while the dice value stays on seat 0. The turn then goes on from the
    // roller to seat 1.
    finishPlayer(0, 1);
    place(2, 0, 10);
    roll(3);
    wait(0.55);
    EXPECT_TRUE(view->playerViews[0]->numbreDiceHolder->node().activeSelf());
    EXPECT_EQ(view->playerViews[0]->numbreDiceHolder->sprite(), "Dice/3");
    wait(1.0);
    EXPECT_EQ(pin(9).currentPositon, 13);
    EXPECT_EQ(view->playerIndex, 1);
}

TEST_F(LocalBoard, BringingTheLastPinHomeEndsATwoSeatGameOnTheWinnerScreen) {
    started(2);
    place(0, 0, 56);
    place(0, 1, 56);
    place(0, 2, 56);
    place(0, 3, 53);
    roll(3);
    // The rest before moving, three hops of 0.2 s from 53 to 56, and a small margin for the
    // frames.
    wait(0.7 + 0.6 + 0.1);
    EXPECT_EQ(engine->game().player(0).status, Player::Status::WINNER);
    EXPECT_EQ(engine->game().player(0).winPos, 1);
    EXPECT_TRUE(engine->game().gameOver());
    EXPECT_TRUE(view->winner1Image->activeSelf());
    ASSERT_NE(CongratulationView::instance, nullptr);
    EXPECT_TRUE(CongratulationView::instance->node().activeSelf());
    EXPECT_EQ(CongratulationView::instance->playersName[0]->text(), "Player 1");
    EXPECT_EQ(CongratulationView::instance->playersChips[0]->text(), "Winner");
    EXPECT_EQ(CongratulationView::instance->playersChips[1]->text(), "Loser");
    EXPECT_FALSE(rollable(0));
    EXPECT_FALSE(rollable(2));
}

TEST_F(LocalBoard, AFirstFinisherOfThreeGetsItsBadgeAndTheGameGoesOn) {
    started(3);
    for (int i = 0; i < 3; ++i) place(0, i, 56);
    place(0, 3, 55);
    roll(1);
    wait(0.7 + 0.2 + 0.1);
    EXPECT_EQ(engine->game().player(0).winPos, 1);
    // Two people are still playing, so the first place ends nothing. The badge shows, the winner
    // screen stays hidden, and the turn passes although a pin has just come home.
    EXPECT_FALSE(engine->game().gameOver());
    EXPECT_TRUE(view->winner1Image->activeSelf());
    EXPECT_FALSE(CongratulationView::instance->node().activeSelf());
    EXPECT_EQ(view->playerIndex, 1);
}

TEST_F(LocalBoard, LeavingLoadsTheLobbyWithAFullScreenAd) {
    started(2);
    engine->backButtonClick();
    EXPECT_TRUE(view->exitPanel->activeSelf());
    engine->noButtonClick();
    EXPECT_FALSE(view->exitPanel->activeSelf());
    // The board's own confirmation leads to the same place.
    view->backButtonClick();
    view->yesButtonClick();
    // The count is cumulative: one advertisement for the view's confirmation here, and a second
    // one for the engine's below.
    EXPECT_EQ(hooks.interstitials, 1);
    EXPECT_EQ(scenes.pendingScene(), "LobbyScene");
    engine->yesButtonClick();
    EXPECT_EQ(hooks.interstitials, 2);
}

TEST_F(LocalBoard, TheTurnIsCuedForThePersonAtTheDeviceAndNotForTheComputer) {
    started(2, LocalPlay::Single, LocalOpponent::Computer);
    EXPECT_EQ(view->playerViews[0]->turnCue(), TurnCue::Roll);
    EXPECT_EQ(view->playerViews[0]->turnCueText->text(), "Your turn");
    EXPECT_EQ(view->playerViews[2]->turnCue(), TurnCue::None);
    roll(6);
    EXPECT_EQ(view->playerViews[0]->turnCue(), TurnCue::Waiting);
    wait(1.0);  // four pins may leave the yard: the person chooses
    EXPECT_EQ(view->playerViews[0]->turnCue(), TurnCue::Move);
    EXPECT_EQ(view->playerViews[0]->turnCueText->text(), "Tap a pin");
    view->pinClick(pin(1));
    // The cue drops to Waiting as soon as the tap is taken, while the pin is still on its way, so
    // the person is not asked to act during the movement.
    EXPECT_EQ(view->playerViews[0]->turnCue(), TurnCue::Waiting);
    wait(0.5);
    EXPECT_EQ(view->playerViews[0]->turnCue(), TurnCue::Roll);  // the 6 rolls again
    roll(3);  // one pin out: it moves by itself, nothing to tap
    wait(0.65);
    EXPECT_EQ(view->playerViews[0]->turnCue(), TurnCue::Waiting);
    wait(1.5);
    EXPECT_EQ(view->playerIndex, 2);
    EXPECT_EQ(view->playerViews[0]->turnCue(), TurnCue::None);
    EXPECT_EQ(view->playerViews[2]->turnCue(), TurnCue::Waiting);  // the computer's
    // The glow marks whose turn it is for the computer too, but the box with the prompt stays
    // hidden, as nobody at the device has anything to do.
    EXPECT_TRUE(view->playerViews[2]->turnGlow->activeSelf());
    EXPECT_FALSE(view->playerViews[2]->turnCueBox->activeSelf());
}

TEST_F(LocalBoard, PassAndPlayKeepsTheLastRollInSightUntilTheNextRoll) {
    started(3);
    roll(4);  // nothing may move: the turn passes once the value has shown
    wait(1.2);
    ASSERT_EQ(view->playerIndex, 1);
    PlayerView& last = *view->playerViews[0];
    EXPECT_TRUE(last.numbreDiceHolder->node().activeSelf());
    EXPECT_EQ(last.numbreDiceHolder->sprite(), "Dice/4");
    // The old value is dimmed while the next seat's holder is at full opacity, so the two cannot
    // be mistaken for one another.
    EXPECT_FLOAT_EQ(last.numbreDiceHolder->node().opacity(), PlayerView::kLastRollOpacity);
    EXPECT_EQ(last.turnCue(), TurnCue::None);
    EXPECT_EQ(view->playerViews[1]->turnCue(), TurnCue::Roll);  // every seat is a person here
    EXPECT_FLOAT_EQ(view->playerViews[1]->numbreDiceHolder->node().opacity(), 1.0f);
    wait(5.0);
    EXPECT_TRUE(last.numbreDiceHolder->node().activeSelf());  // however long the next one waits
    roll(2);
    EXPECT_FALSE(last.numbreDiceHolder->node().activeSelf());
}

TEST_F(LocalBoard, SeatsShowThePlayerHereTheComputersOwnNamesAndTheTeams) {
    signIn("Ravi", "5");
    started(4, LocalPlay::Single, LocalOpponent::Computer);
    EXPECT_EQ(view->playerViews[0]->playerName->text(), "Ravi");
    EXPECT_EQ(view->playerViews[0]->PlayerImage->sprite(), "Avtar/5");
    for (int s = 1; s < 4; ++s) {
        // rfind with start 0 can match only at the beginning, so a result of 0 means that the name
        // starts with "Bot ".
        EXPECT_EQ(view->playerViews[s]->playerName->text().rfind("Bot ", 0), 0u) << s;
        EXPECT_NE(view->playerViews[s]->PlayerImage->sprite(), "Avtar/5") << s;
        EXPECT_FALSE(view->playerViews[s]->teamBadge->activeSelf());
    }
}

TEST_F(LocalBoard, TeamUpSeatsShowTheirTeams) {
    started(4, LocalPlay::TeamUp);
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(view->playerViews[s]->teamBadge->activeSelf()) << s;
        // Partners sit opposite each other: the even seats 0 and 2 are Team 1, the odd seats 1 and
        // 3 Team 2.
        EXPECT_EQ(view->playerViews[s]->teamText->text(), s % 2 == 0 ? "Team 1" : "Team 2");
    }
    EXPECT_EQ(view->playerViews[0]->playerName->text(), "Player 1");  // nobody signed in
}

}  // namespace
}  // namespace LudoGame::test
