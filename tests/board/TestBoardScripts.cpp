// Scripted server message sequences (tests/fixtures/board) driving the
// board headless through whole phases.
#include "BoardScript.h"
#include "platform/ui/Find.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;
namespace ui = platform::ui;

// The tests play a script in slices: run(file, from, to) sends the messages from the first index
// up to but not including the second, and without the second the rest. Later slices carry on with
// the board state left by earlier ones, so their order matters.
class BoardScripts : public ScriptedBoard {
  protected:
    std::string panelText() { return view->waitMessageText->text(); }
};

TEST_F(BoardScripts, WaitingAndStartUpPanelsCountDown) {
    run("phases.json", 0, 1);
    EXPECT_TRUE(view->isplayerWitingArrive);
    EXPECT_TRUE(view->waitForPlayerAndInitialiseMessage->activeSelf());
    EXPECT_EQ(panelText(), "Please Wait For Players 5 Sec.");
    // Seats 0 and 2 are still searching and seat 1 is not, since at a table for two the players
    // sit opposite each other.
    EXPECT_TRUE(seat(0).searchingImages->activeSelf());
    EXPECT_TRUE(seat(2).searchingImages->activeSelf());
    EXPECT_FALSE(seat(1).searchingImages->activeSelf());
    run("phases.json", 1, 2);
    EXPECT_EQ(panelText(), "Please Wait For Players 4 Sec.");

    run("phases.json", 2, 3);  // game waiting: 3 s countdown
    EXPECT_FALSE(view->waitForPlayerAndInitialiseMessage->activeSelf());
    EXPECT_TRUE(view->gameWatingtimerImage->activeSelf());
    EXPECT_EQ(view->gameWatingTimer->text(), "3");
    // Just past one second, so one tick of the countdown has run. It also gives the player wait
    // time to bring its panel back if it were still ticking.
    loop.advance(1.05s);
    EXPECT_EQ(view->gameWatingTimer->text(), "2");
    EXPECT_FALSE(view->waitForPlayerAndInitialiseMessage->activeSelf());  // player wait stopped
    run("phases.json", 3, 4);
    EXPECT_FALSE(view->gameWatingtimerImage->activeSelf());
    EXPECT_EQ(panelText(), "Do not close game.");

    run("phases.json", 4, 5);
    EXPECT_EQ(panelText(), "Now Initialising Your Game");
    loop.advance(2.8s);
    EXPECT_TRUE(view->waitForPlayerAndInitialiseMessage->activeSelf());
    run("phases.json", 5);
    EXPECT_FALSE(view->waitForPlayerAndInitialiseMessage->activeSelf());
    EXPECT_EQ(panelText(), "");
}

TEST_F(BoardScripts, PlayerUpdateSeatsPlayersRelativeToTheLocalUser) {
    run("seating.json");
    EXPECT_EQ(seat(0).userName, "me");
    EXPECT_EQ(seat(0).playerName->text(), "Me");
    EXPECT_EQ(seat(2).userName, "opp");
    EXPECT_TRUE(seat(2).node().activeSelf());
    EXPECT_FALSE(seat(1).node().activeSelf());
    ASSERT_NE(view->findPin(5), nullptr);
    // Colours follow the seat: with RED at seat 0, seat 2 is YELLOW, and so is the opponent's pin
    // 5.
    EXPECT_EQ(view->findPin(5)->pinColor, PinColor::YELLOW);
    EXPECT_EQ(view->findPin(1)->pinColor, PinColor::RED);
    EXPECT_TRUE(view->findPin(5)->node().activeSelf());
}

TEST_F(BoardScripts, PlayerUpdateWithoutTheLocalUserSeatsFromPlaceZero) {
    run("seating-local-missing.json");
    // With no local player in the list the own place counts as 0, so place and seat are the same
    // number and seat 0 stays empty.
    EXPECT_EQ(seat(1).userName, "a");
    EXPECT_EQ(seat(3).userName, "b");
    EXPECT_EQ(seat(0).userName, "");
}

TEST_F(BoardScripts, LockedRoomShowsTheLeftBadgeOfAPlayerWhoLeft) {
    run("left-player.json");
    EXPECT_EQ(hooks.count(BoardSound::roomLockedMusic), 1);
    // The badge hangs in the yard's box and not under the seat. The seat's node is switched off
    // for a player who left, and a badge below it would vanish too.
    auto& badge = seat(2).RunImageHolder->node();
    EXPECT_TRUE(badge.activeSelf());
    EXPECT_EQ(badge.parent(), view->colours[2].hangerBox);
    EXPECT_EQ(seat(2).RunImageHolder->color(), ui::Color::rgb8(246, 154, 0));
    EXPECT_FALSE(seat(2).node().activeSelf());
    EXPECT_FALSE(view->findPin(5)->node().activeSelf());
    EXPECT_TRUE(seat(0).node().activeSelf());
}

TEST_F(BoardScripts, TurnsShowRingsSkipMarksAndOfferMovablePins) {
    run("turns.json", 0, 2);  // the rival's turn
    EXPECT_EQ(seat(2).skipTrunImage[0]->color(), PlayerView::kSkipRed);
    EXPECT_EQ(seat(2).skipTrunImage[1]->color(), PlayerView::kSkipGreen);
    // Set while a dice turn is open. The rival still has it set when the turn passes on and gets a
    // further red mark; the pin turn clears it for seat 0 below.
    EXPECT_TRUE(seat(2).diceTrunForSkip);
    EXPECT_TRUE(seat(2).numbreDiceHolder->node().activeSelf());
    EXPECT_FALSE(view->diseSpriteHolder->interactable());
    loop.advance(0.5s);
    EXPECT_GT(seat(2).timeFinishImage->fillAmount(), 0.0f);
    EXPECT_LT(view->colourBoxes[2]->node().opacity(), 1.0f);  // blinking

    run("turns.json", 2, 3);  // my turn; the rival never moved: one more red mark
    EXPECT_EQ(seat(2).noOfSkip, 2);
    EXPECT_EQ(seat(2).skipTrunImage[1]->color(), PlayerView::kSkipRed);
    // Blinking can stop at any opacity, so the end of a turn has to put the box back to fully
    // opaque.
    EXPECT_EQ(view->colourBoxes[2]->node().opacity(), 1.0f);
    EXPECT_TRUE(view->diseSpriteHolder->interactable());
    // The turn is already 10 s old out of 30, so the ring starts a third full. The tolerance
    // allows for the frames played since.
    EXPECT_NEAR(seat(0).timeFinishImage->fillAmount(), 10.0f / 30.0f, 0.02f);
    EXPECT_EQ(seat(2).timeFinishImage->fillAmount(), 0.0f);

    // Rolling: the seat sends the click, shows the notice's value 0.7 s later.
    view->diseSpriteHolder->onClick.raise();
    EXPECT_EQ(requests.sent.back(), "DiceClickRequest room1");
    EXPECT_TRUE(seat(0).rollingDiceAnim->activeSelf());
    view->diseSpriteHolder->onClick.raise();  // a second click sends nothing
    EXPECT_EQ(std::count(requests.sent.begin(), requests.sent.end(), "DiceClickRequest room1"), 1);
    loop.advance(0.75s);
    EXPECT_EQ(seat(0).numbreDiceHolder->sprite(), "Dice/6");
    EXPECT_FALSE(seat(0).rollingDiceAnim->activeSelf());

    run("turns.json", 3, 4);  // pin turn: value at once, pins 0.6 s later
    EXPECT_FALSE(seat(0).diceTrunForSkip);
    EXPECT_EQ(view->numberStepsToMove, 6);
    EXPECT_FALSE(view->findPin(1)->rotatePinBottomImage->node().activeSelf());
    run("turns.json", 4);
    auto* ring = view->findPin(1)->rotatePinBottomImage.get();
    EXPECT_TRUE(ring->node().activeSelf());
    EXPECT_FLOAT_EQ(view->findPin(1)->node().scale().x, 1.2f);
    EXPECT_TRUE(view->findPin(2)->rotatePinBottomImage->node().activeSelf());
    EXPECT_FALSE(view->findPin(3)->rotatePinBottomImage->node().activeSelf());
    EXPECT_FALSE(view->diseSpriteHolder->interactable());
    const float before = ring->node().rotation();
    loop.advanceFrames(2);
    EXPECT_FLOAT_EQ(ring->node().rotation(), before + 14.0f);

    view->pinClick(*view->findPin(1));
    EXPECT_EQ(requests.sent.back(), "PinClickRequest room1 1");
}

TEST_F(BoardScripts, DiceNoticeWithoutValueKeepsRollingUntilThePinTurn) {
    run("seating.json");
    // DICE 0 means no value has come yet. After 0.8 s, past the usual 0.7 s delay, the animation
    // must therefore go on and numberGot stay 0, until the pin turn brings the 4.
    raise(ServerManager::DiceTurnEventer,
          R"({"PLAYER":{"userName":"me","pins":[]},"MAX_TIME":30,"CURRENT_TIME":0,"DICE":0})");
    view->dice->OnDiceClick();
    loop.advance(0.8s);
    EXPECT_TRUE(seat(0).rollingDiceAnim->activeSelf());
    EXPECT_EQ(seat(0).numberGot, 0);
    raise(ServerManager::PinTrunEventer, R"({"PLAYER":{"userName":"me","pins":[]},"DICE":4})");
    loop.advance(0.15s);  // the local player's roll shows after 0.1 s
    EXPECT_FALSE(seat(0).rollingDiceAnim->activeSelf());
    EXPECT_EQ(seat(0).numbreDiceHolder->sprite(), "Dice/4");
}

TEST_F(BoardScripts, ClassicCaptureRunsBackToTheYardAndAResultDuringTheWalkEndsIt) {
    run("capture-classic.json", 0, 4);
    // The result arrives while pin 1 is still walking. The walk is cut short by putting the pin on
    // its end position, 33, at once, so the next move starts from the right cell instead of
    // running beside the old one.
    run("capture-classic.json", 4, 6);  // the move, then a result during its animation
    EXPECT_TRUE(view->isMovePinAnim);
    EXPECT_EQ(pinById(1).currentPositon, 33);  // the first walk ended at once
    EXPECT_EQ(hooks.count(BoardSound::biteSoundMusic), 1);
    run("capture-classic.json", 6);
    loop.advance(1s);
    EXPECT_FALSE(view->isMovePinAnim);
    EXPECT_EQ(pinById(1).currentPositon, 40);  // then the second walked
    // In a classic game a captured pin goes to -1, the yard, and lies on its hanger; the turbo
    // test below has it stop at position 0.
    EXPECT_EQ(pinById(5).currentPositon, -1);
    EXPECT_EQ(pinById(5).node().position().x, pinById(5).hanger->position().x);
    EXPECT_EQ(seat(0).score, 47);  // the server's figure after the second move
    EXPECT_EQ(hooks.count(BoardSound::biteSoundMusic), 1);
    EXPECT_FALSE(view->gameTimerBox->activeSelf());
}

TEST_F(BoardScripts, TurboCaptureStopsOnTheStartCellAndScores) {
    run("capture-turbo.json");
    // Position 0 is the first cell of the pin's own route. Pin 5 is YELLOW, whose route starts at
    // cell 26, so that is where it must lie.
    EXPECT_EQ(pinById(5).currentPositon, 0);
    EXPECT_EQ(pinById(5).node().position().y, view->cellPosition(26).y);
    EXPECT_EQ(seat(2).scoreText->text(), "0");
    EXPECT_EQ(seat(0).scoreText->text(), "30");  // 33 and three yard pins at -1
    EXPECT_TRUE(view->gameTimerBox->activeSelf());
}

TEST_F(BoardScripts, CorrectionBackwardsIsPlacedWithoutAnimation) {
    run("correction.json");
    // The walk would have to go backwards, so the pin is put down directly. Pin 1 is RED, whose
    // position 12 is also cell 12.
    EXPECT_FALSE(view->isMovePinAnim);
    EXPECT_EQ(pinById(1).currentPositon, 12);
    EXPECT_EQ(pinById(1).node().position().y, view->cellPosition(12).y);
}

TEST_F(BoardScripts, TurboClockWaitsForCurrentTimeThenCountsDown) {
    run("turbo-clock.json", 0, 2);
    EXPECT_TRUE(view->gameTimerBox->activeSelf());
    EXPECT_EQ(view->gameTimerText->text(), "5:00");  // current time 0: not running
    run("turbo-clock.json", 2, 3);
    EXPECT_EQ(view->gameTimerText->text(), "4:50");
    run("turbo-clock.json", 3, 4);
    EXPECT_EQ(view->gameTimerText->text(), "4:49");
    // A turn notice does not stop the clock.
    raise(ServerManager::DiceTurnEventer,
          R"({"PLAYER":{"userName":"opp"},"MAX_TIME":30,"DICE":2})");
    // Slightly more than a second, so that one tick has passed: 4:49 becomes 4:48 in spite of the
    // turn notice with its own 30 s limit.
    loop.advance(1.01s);
    EXPECT_EQ(view->gameTimerText->text(), "4:48");
    run("turbo-clock.json", 4);
    EXPECT_EQ(view->gameTimerText->text(), "00:00");
}

TEST_F(BoardScripts, WinnerBadgesGoIntoTheWinnersYardBoxes) {
    run("winner.json");
    EXPECT_TRUE(view->isWinnerEventArrive);
    // The first winner's badge goes to seat 0 and the second's to seat 2. Each holder is expected
    // in the yard box of its colour rather than under the seat, and the win sound plays once per
    // badge.
    EXPECT_EQ(view->winner1Image->parent(), seat(0).winnerImageHolder);
    EXPECT_EQ(seat(0).winnerImageHolder->parent(), view->colours[0].hangerBox);
    EXPECT_EQ(view->winner2Image->parent(), seat(2).winnerImageHolder);
    EXPECT_TRUE(view->winner2Image->activeSelf());
    EXPECT_EQ(hooks.count(BoardSound::playerWinMusic), 2);
}

TEST_F(BoardScripts, GameExitWithOnePlayerShowsTheNoOpponentDialog) {
    // Stored first so that the last line can tell a cleared code from one that was never there.
    store.set(Constants::PKeys::CODE, "ABC");
    run("exit-one-player.json");
    ASSERT_NE(RequirePlayerNotFoundView::instance, nullptr);
    EXPECT_TRUE(RequirePlayerNotFoundView::instance->node().activeSelf());
    EXPECT_EQ(RequirePlayerNotFoundView::instance->message->text(), "Required players not found");
    EXPECT_EQ(store.get(Constants::PKeys::CODE), "");
}

TEST_F(BoardScripts, GameExitShowsTheWinnerScreenAfterASecond) {
    // Loaded once and played in two parts, so that the check between them falls before the
    // screen's one-second delay is over.
    const auto script = loadScript("exit-win.json");
    play(loop, script, 0, 2);
    EXPECT_FALSE(CongratulationView::instance->node().activeSelf());
    play(loop, script, 2);
    auto& win = *CongratulationView::instance;
    EXPECT_TRUE(win.node().activeSelf());
    EXPECT_EQ(win.playersChips[0]->text(), "+12.5");
    EXPECT_EQ(win.playersChips[1]->text(), "Lose");
    EXPECT_EQ(win.playersChips[2]->text(), "Disconnect");
    EXPECT_TRUE(win.noOfPlayersWinPanel[3]->activeSelf());  // CANCEL: shown, empty
    EXPECT_EQ(win.playersChips[3]->text(), "");
    EXPECT_EQ(win.playersImage[0]->sprite(), "Avtar/3");
    // The win leaves a Y in the cache; after the loss in the next test the same key has no value
    // at all.
    EXPECT_EQ(cache.getCache(Constants::PKeys::WinnerKey.key).value_or(""), "Y");
    EXPECT_EQ(hooks.count(BoardSound::WinnerScreenMusic), 1);
}

TEST_F(BoardScripts, GameExitShowsTheLoserScreenForALoss) {
    run("exit-lose.json");
    auto& lose = *LoseView::instance;
    EXPECT_TRUE(lose.node().activeSelf());
    // The winner's row first, with the prize, then mine.
    EXPECT_EQ(lose.playersName[0]->text(), "Rival");
    EXPECT_EQ(lose.playersChips[0]->text(), "+40");
    EXPECT_TRUE(lose.prizeImage[0]->activeSelf());
    EXPECT_EQ(lose.playersName[1]->text(), "Me");
    EXPECT_EQ(lose.playersChips[1]->text(), "Lose");
    EXPECT_FALSE(lose.prizeImage[1]->activeSelf());
    EXPECT_EQ(lose.playersImage[1]->sprite(), "Avtar/3");
    EXPECT_FALSE(CongratulationView::instance->node().activeSelf());
    EXPECT_FALSE(cache.getCache(Constants::PKeys::WinnerKey.key).has_value());
}

TEST_F(BoardScripts, ReconnectNoticeAsksForTheRoomOrSaysTheGameIsGone) {
    run("reconnect.json", 0, 2);
    EXPECT_TRUE(DisconnectView::instance->node().activeSelf());
    EXPECT_EQ(DisconnectView::instance->message->text(),
              "You are disconnected \n try to reconnect");
    // With a room to return to, the dialog goes and a player update is asked for room9.
    run("reconnect.json", 2);
    EXPECT_FALSE(DisconnectView::instance->node().activeSelf());
    EXPECT_EQ(requests.sent.back(), "PlayerUpdateRequest room9");
}

TEST_F(BoardScripts, ReconnectNoticeWithoutRooms) {
    run("reconnect-no-rooms.json");
    // The same dialog serves the one-player exit with another text, so the message has to be set
    // each time it is shown.
    EXPECT_TRUE(RequirePlayerNotFoundView::instance->node().activeSelf());
    EXPECT_EQ(RequirePlayerNotFoundView::instance->message->text(),
              "Game does not exist.\n OR Game has been finished.");
}

TEST_F(BoardScripts, TheTurnIsCuedOnItsSeatAndTheLocalDiceLooksReadyEveryTurn) {
    run("turns.json", 0, 2);  // the rival's turn
    // The cue takes four states in this test: None off turn, Waiting when there is nothing to do,
    // Roll and Move when the local player must act. The glow marks whose turn it is, while the
    // text box is off in the rival's Waiting and on in Roll.
    EXPECT_EQ(seat(2).turnCue(), TurnCue::Waiting);
    EXPECT_TRUE(seat(2).turnGlow->activeSelf());
    EXPECT_FALSE(seat(2).turnCueBox->activeSelf());
    EXPECT_EQ(seat(0).turnCue(), TurnCue::None);
    EXPECT_FALSE(seat(0).turnGlow->activeSelf());
    EXPECT_FALSE(seat(2).numbreDiceButton->interactable());  // shown, but not ours to roll

    run("turns.json", 2, 3);  // my turn
    EXPECT_EQ(seat(2).turnCue(), TurnCue::None);
    EXPECT_EQ(seat(0).turnCue(), TurnCue::Roll);
    EXPECT_TRUE(seat(0).turnCueBox->activeSelf());
    EXPECT_EQ(seat(0).turnCueText->text(), "Your turn");
    EXPECT_TRUE(seat(0).numbreDiceButton->interactable());
    // Two moments of the pulse are compared, so the 0.3 s must not be a whole period, or the
    // scales would be equal.
    const float glowAt = seat(0).turnGlow->scale().x;
    loop.advance(0.3s);
    EXPECT_NE(seat(0).turnGlow->scale().x, glowAt);  // pulsing

    view->diseSpriteHolder->onClick.raise();
    EXPECT_EQ(seat(0).turnCue(), TurnCue::Waiting);  // rolling: nothing to do
    loop.advance(0.75s);
    EXPECT_FALSE(seat(0).numbreDiceButton->interactable());

    run("turns.json", 3);  // the value, then the movable pins
    EXPECT_EQ(seat(0).turnCue(), TurnCue::Move);
    EXPECT_EQ(seat(0).turnCueText->text(), "Tap a pin");
    // The ring around an offered pin is drawn at its full size.
    const ui::Rect ring = pinById(1).rotatePinBottomImage->node().localRect();
    EXPECT_FLOAT_EQ(ring.width, 110.0f);
    EXPECT_FLOAT_EQ(ring.height, 110.0f);
    const float ringAt = pinById(1).rotatePinBottomImage->node().scale().x;
    loop.advance(0.2s);
    EXPECT_NE(pinById(1).rotatePinBottomImage->node().scale().x, ringAt);  // pulsing

    // The next turn of mine: the dice rolled last time is ready again.
    run("turns.json", 2, 3);
    EXPECT_EQ(seat(0).turnCue(), TurnCue::Roll);
    EXPECT_TRUE(seat(0).numbreDiceButton->interactable());
    EXPECT_FALSE(pinById(1).rotatePinBottomImage->node().activeSelf());
    // The pulse may stop at any size, so the scale has to go back to 1 with the ring hidden, or
    // the next offer would start from a wrong size.
    EXPECT_FLOAT_EQ(pinById(1).rotatePinBottomImage->node().scale().x, 1.0f);
}

}  // namespace
}  // namespace LudoGame::test
