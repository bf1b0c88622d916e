// BoardView: turn notices, dice values, movable pins and move results.
#include "board/BoardView.h"
#include "board/EndScreens.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/EventParams.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace ui = platform::ui;
namespace PKeys = Constants::PKeys;
using Ludo::model::Player;

// When the board is not server driven, the offline controller takes over and the message is not
// read. Otherwise the notice resets every seat and then lights the one whose turn it is. That
// order matters, because the loops clear the same dice face, ring and cue that the turn's seat
// gets at the end.
void BoardView::diceTurn(const VNT::VNObject& param) {
    if (!serverDriven()) {
        if (offline) offline->diceTurnControl();
        return;
    }
    // Cancels the last turn's countdowns and its delayed pin offer, which could otherwise fire in
    // the middle of the new turn.
    stopAllRoutines();
    diceTrunData = readParam<Ludo::model::DiceTrunData>(param);
    hideMessagePanel();
    gameWatingtimerImage->setActive(false);
    // Without a player the name is empty, seatOfUser finds no seat, and the notice clears the old
    // turn without lighting a new one.
    const std::string turnUser = diceTrunData.PLAYER ? diceTrunData.PLAYER->userName : "";
    PlayerView* turnSeat = seatOfUser(turnUser);
    if (turnSeat) {
        const Player& player = *diceTrunData.PLAYER;
        turnSeat->noOfSkip = player.noOfSkipTurn;
        seatPinsFrom(*turnSeat, player.pins);
        turnSeat->updateScore();
        for (auto* pin : turnSeat->pinViewList) setPinLayer(*pin);
        setCombinePinOnReconnect();
        turnSeat->showSkipMarks(player.noOfSkipTurn);
    }
    for (auto* seat : playerViews) {
        seat->setDiceFaceShown(false);
        seat->gift->node().setActive(ctx_.mode != BoardMode::Replay);
        // The flag is set when a seat gets the turn and cleared by pinTurn. If it is still set at
        // the next notice, the turn passed without a pin turn and counts as a skip: a seat at
        // noOfSkip 1 goes to 2 and its marks follow.
        if (seat->diceTrunForSkip) {
            seat->diceTrunForSkip = false;
            ++seat->noOfSkip;
            seat->markSkips(seat->noOfSkip);
        }
    }
    // Set after the loop above, which would otherwise count the turn that is just starting as a
    // skip.
    if (turnSeat) turnSeat->diceTrunForSkip = true;
    stopPinRings();
    stopBlink();
    for (auto* seat : playerViews) {
        seat->stopTurnRing();
        seat->setDiceFaceShown(false);
        seat->setRolling(false);
    }
    // In a replay nobody's turn is the viewer's to play.
    const bool mine = ctx_.mode == BoardMode::Online && isLocalUser(turnUser);
    for (auto* seat : playerViews) {
        seat->showTurnCue(TurnCue::None);
        // Only the local player's dice rolls, and only on their turn; the
        // others' faces show values and stay bright.
        seat->numbreDiceButton->setInteractable(mine && seat == turnSeat);
    }
    if (turnSeat) {
        turnSeat->setDiceFaceShown(true);
        turnSeat->diceTrunData = diceTrunData;
        turnSeat->startTurnRing(diceTrunData.MAX_TIME, diceTrunData.CURRENT_TIME);
        blinkColourBox(*turnSeat);
        turnSeat->showTurnCue(mine ? TurnCue::Roll : TurnCue::Waiting);
    }
    if (mine) hooks().vibrate();
    diseSpriteHolder->setInteractable(mine);
}

// Decides whether a seat is cued to act or to wait. Against the computer seat 0 is the person and
// the other seats roll by themselves, see startNextOfflineTurn.
bool BoardView::playedHere(const PlayerView& seat) const {
    switch (ctx_.mode) {
        case BoardMode::Online:
            return isLocalUser(seat.userName);
        case BoardMode::Computer:
            return seat.seatIndex() == 0;
        case BoardMode::LocalPlayers:
            return true;
        case BoardMode::Replay:
            return false;
    }
    return false;
}

// The loop also covers the seat whose turn starts, so its face and cue are set afterwards. A seat
// that rolls twice in a row is thus dimmed first and then shown again.
void BoardView::showOfflineTurn(PlayerView& seat) {
    for (auto* other : playerViews) {
        other->showTurnCue(TurnCue::None);
        // The last roll stays in sight, dimmed, until the next roll starts.
        if (other == lastRoller_) {
            other->showLastRoll();
        } else {
            other->setDiceFaceShown(false);
        }
    }
    seat.setDiceFaceShown(true);
    seat.showTurnCue(playedHere(seat) ? TurnCue::Roll : TurnCue::Waiting);
}

// Remembers whose face showOfflineTurn keeps in sight. The previous roller's face goes away only
// when a different seat rolls.
void BoardView::rollStarted(PlayerView& seat) {
    if (lastRoller_ && lastRoller_ != &seat) lastRoller_->setDiceFaceShown(false);
    lastRoller_ = &seat;
}

// Stopping first keeps a single box blinking and brings the former one back to full opacity. A
// seat without a box leaves nothing blinking. One cycle takes a second, half down to 0.6 and half
// back.
void BoardView::blinkColourBox(PlayerView& seat) {
    stopBlink();
    if (!seat.colorBox) return;
    blinkBox_ = seat.colorBox;
    ui::Node& box = blinkBox_->node();
    namespace anim = platform::anim;
    blink_ =
        ctx_.tweens.play(box, anim::repeatForever(anim::sequence(anim::fadeTo(box, 0.6f, 0.5s),
                                                                 anim::fadeTo(box, 1.0f, 0.5s))));
}

void BoardView::stopBlink() {
    blink_.kill();
    // Killing the tween can leave the box anywhere between 0.6 and 1, so full opacity is set by
    // hand.
    if (blinkBox_) blinkBox_->node().setOpacity(1.0f);
    blinkBox_ = nullptr;
}

// Each ring has two motions, a scheduled rotation and a scaling tween, and both have to end. The
// scale is put back because the tween may stop halfway.
void BoardView::stopPinRings() {
    for (auto& t : ringRotations_) t.cancel();
    for (auto* pin : pinList) {
        if (auto* ring = pin->rotatePinBottomImage.get()) {
            ctx_.tweens.kill(ring->node());
            ring->node().setScale(1.0f);
            ring->node().setActive(false);
        }
    }
}

void BoardView::pinTurnEvent(const VNT::VNObject& param) {
    for (auto& t : ringRotations_) t.cancel();
    const auto data = readParam<Ludo::model::PinTrunData>(param);
    if (data.PLAYER) pinTurn(param.GetInt("DICE"), *data.PLAYER);
}

void BoardView::pinTurn(std::int32_t dice, const Player& player) {
    for (auto& t : ringRotations_) t.cancel();
    PlayerView* seat = seatOfUser(player.userName);
    const bool online = serverDriven();
    const bool teamUp = ctx_.store.get(PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle";
    // In an offline team-up game the seat does not get this call; the delayed offer below still
    // runs.
    if (seat && (online || !teamUp)) seat->pinTurn(dice, player);
    if (seat && online) seat->diceTrunForSkip = false;
    // The player is captured by value, since the caller's object may be gone when the 0.6 seconds
    // are over. Keeping the handle lets stopAllRoutines withdraw the offer if the turn ends
    // sooner.
    offerPins_ = ctx_.loop.scheduler().after(0.6s, [this, player, online] {
        if (online) {
            for (auto& t : ringRotations_) t.cancel();
            // Server-driven boards offer pins to the local user alone; for other players the work
            // ends with the seat's pinTurn above.
            if (!isLocalUser(player.userName)) return;
            diseSpriteHolder->setInteractable(false);
        } else {
            stopAllRoutines();
        }
        offerPins(player);
    });
}

void BoardView::offerPins(const Player& player) {
    PlayerView* seat = seatOfUser(player.userName);
    if (!seat) return;
    namespace anim = platform::anim;
    const std::size_t n = std::min<std::size_t>({player.pins.size(), 4, seat->pinViewList.size()});
    int offered = 0;
    for (std::size_t i = 0; i < n; ++i) {
        PinView& pin = *seat->pinViewList[i];
        // The player's pins and the seat's pins are paired by index. If the ids at an index
        // differ, the pin is left out, so a tap cannot stand for another pin.
        if (!player.pins[i].moveble || player.pins[i].id != pin.id) continue;
        ++offered;
        pin.node().setAsLastSibling();
        pin.node().setScale(1.2f);
        auto* ring = pin.rotatePinBottomImage.get();
        if (!ring) continue;
        ui::Node& r = ring->node();
        r.setActive(true);
        r.setScale(1.0f);
        ctx_.tweens.play(r, anim::repeatForever(anim::sequence(anim::scaleTo(r, 1.25f, 0.35s),
                                                               anim::scaleTo(r, 1.0f, 0.35s))));
        // The rotation runs on the scheduler and could outlast the ring, so it holds a NodeRef and
        // does nothing once the node is gone.
        ui::NodeRef ringNode(r);
        ringRotations_[i] = ctx_.loop.scheduler().every(platform::Seconds(0), [ringNode] {
            if (auto* turning = ringNode.get()) turning->setRotation(turning->rotation() + 7.0f);
        });
    }
    // The seat that rolled (in team-up play it may move its partner's pins).
    PlayerView* roller = serverDriven() || playerIndex < 0
                             ? seat
                             : playerViews[static_cast<std::size_t>(playerIndex & 3)];
    // Offline a single movable pin moves by itself.
    const bool tapNeeded = serverDriven() ? offered > 0 : offline && offline->movablePinCount() > 1;
    // Offline this uses the same count as pinClick: with one movable pin a tap would be ignored,
    // so no Move cue is shown.
    if (tapNeeded && playedHere(*roller)) roller->showTurnCue(TurnCue::Move);
}

void BoardView::pinClickEvent(const VNT::VNObject& param) {
    pinClickResult(param.GetInt("DICE"), readParam<Ludo::model::PinClickResponceData>(param));
}

void BoardView::pinClickResult(std::int32_t dice, const Ludo::model::PinClickResponceData& data) {
    const bool online = serverDriven();
    // A refused click returns before anything is changed, so the rings and the Move cue stay and
    // another pin can be tapped.
    if (online && !data.status) return;
    // While this is false pinClick ignores offline taps, so one roll cannot start two moves.
    if (!online) canPinClick = false;
    stopPinRings();
    for (auto* seat : playerViews) {
        if (seat->turnCue() == TurnCue::Move) seat->showTurnCue(TurnCue::Waiting);
    }
    PinView* pin = findPin(data.PIN_ID);
    if (!pin) return;
    // The server does not wait for the board's animations: a move that
    // arrives while another is shown ends that one at once, so the board
    // never falls behind the match and never loses a move.
    if (online) settleMoves(*pin);
    // The pin's cell is read after settleMoves, so the new move starts where the previous one has
    // ended.
    MoveMent(*pin, dice, colours[static_cast<int>(pin->pinColor) & 3].path, data, pin->cell());
}

void BoardView::startNextOfflineTurn() {
    stopAllRoutines();
    botRoll_.cancel();
    offerPins_.cancel();
    stopBlink();
    for (auto* seat : playerViews) seat->setDiceFaceShown(false);
    const bool teamUp = ctx_.store.get(PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle";
    auto finished = [this](int i) {
        return i < static_cast<int>(gamePlayer.PLAYER.size()) &&
               gamePlayer.PLAYER[i].status == Player::Status::WINNER;
    };
    int found = -1;
    // The search includes playerIndex itself and runs up to seat 3 without wrapping. With
    // playerIndex 1 and only seats 0 and 2 shown, seat 1 is passed over and found becomes 2; -1
    // starts at seat 0.
    for (int i = std::max(playerIndex, 0); i < 4 && found < 0; ++i) {
        const bool shown = playerViews[i]->node().activeSelf();
        // In team-up play a finished seat still gets turns, even when hidden. In other games a
        // winner is passed over.
        if (teamUp ? (shown || finished(i)) : (shown && !finished(i))) found = i;
    }
    if (found < 0) {
        // The first search without a result raises offlineWraps_ to 1 and asks for another turn; a
        // second one in a row makes it 2 and stops. Any seat found sets the count back to 0.
        playerIndex = -1;
        // Turn passing starts over at seat 0; a game with no seat left to
        // play stops here instead of passing forever.
        if (offline && ++offlineWraps_ < 2) offline->diceTurnControl();
        return;
    }
    offlineWraps_ = 0;
    playerIndex = found;
    PlayerView& seat = *playerViews[found];
    showOfflineTurn(seat);
    seat.diseSpriteHolderr->setInteractable(true);
    seat.numbreDiceButton->setInteractable(true);
    blinkColourBox(seat);
    if (ctx_.mode == BoardMode::Computer) {
        if (found == 0) {
            hooks().vibrate();
            seat.canDiceRoll = true;
        } else {
            seat.canDiceRoll = true;
            // The handle is cancelled at the top of this method, so a computer roll still waiting
            // cannot fall into a later turn.
            botRoll_ = ctx_.loop.scheduler().after(1s, [&seat] { seat.OnDiceClick(); });
        }
        return;
    }
    hooks().vibrate();
    AgainDiceTrunOnReachDestination = 0;
    seat.canDiceRoll = true;
}

}  // namespace LudoGame
