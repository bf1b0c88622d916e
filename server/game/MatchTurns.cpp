// The turn of a match: the dice, the pin, the move and what comes after it
// (another roll, the next seat, a skip, a seat leaving play, the winner).

#include "server/game/Match.h"

namespace server::game {

// The dice value is fixed here, as the turn opens. roll() and move() later read diceValue_ and do
// not draw again, so next() must run before anything is logged or broadcast for the turn.
void Match::startTurn(int seat) {
    turn_ = seat;
    diceValue_ = fairDice_.next(dice_);
    step_ = Step::Dice;
    turnStart_ = now();
    log(fairplay::EventKind::Turn, seat, {.roll = fairDice_.count() - 1, .dice = diceValue_});
    deadline_ = after(settings_.turnTime);
    broadcast("DICE_TURN_EVENT", diceTurnJson());
    scheduleBot();
    changed();
}

// A click in the wrong phase or step, or from a user who does not hold the turn, returns false and
// sends nothing, unlike pinClick.
bool Match::diceClick(std::int64_t userId) {
    const int i = indexOf(userId);
    if (phase_ != Phase::Playing || step_ != Step::Dice || i != turn_) return false;
    roll();
    return true;
}

// Plays the value startTurn drew. If some pin can move, the seat gets a fresh turnTime to choose
// one; otherwise the step becomes Passing for the shorter wait of noMoveDelay.
void Match::roll() {
    Seat& seat = seats_[static_cast<std::size_t>(turn_)];
    log(fairplay::EventKind::Roll, turn_);
    // Sent before the check below, so it goes out for a roll that moves nothing too.
    broadcast("PIN_TURN_EVENT", pinTurnJson());
    if (!rules::anyMovable(variant_, seat.board, diceValue_)) {
        step_ = Step::Passing;
        // afterStep reads this flag to choose between the same seat and the next, so a pass must
        // leave it false.
        extraTurn_ = false;
        deadline_ = after(settings_.noMoveDelay);
        botAt_.reset();
        changed();
        return;
    }
    step_ = Step::Pin;
    deadline_ = after(settings_.turnTime);
    scheduleBot();
    changed();
}

bool Match::pinClick(std::int64_t userId, int pinId) {
    const int i = indexOf(userId);
    Json refusal = Json::object();
    refusal["status"] = false;
    refusal["PIN_ID"] = pinId;
    refusal[kRoom] = roomName_;
    // Without a seat there is nobody to address the refusal to.
    if (i < 0) return false;
    const Seat& seat = seats_[static_cast<std::size_t>(i)];
    // Pin ids run across the whole table, four to a place and starting at 1. At pos 2 the ids are
    // 9 to 12, so id 11 gives 11 - 8 - 1 = 2. The range check below must come before movablePins
    // is indexed with the result.
    const int pin = pinId - seat.board.pos * 4 - 1;
    if (phase_ != Phase::Playing || step_ != Step::Pin || i != turn_) {
        refusal["message"] = "It is not your turn.";
    } else if (pin < 0 || pin > 3) {
        refusal["message"] = "That is not your pin.";
    } else if (!rules::movablePins(variant_, seat.board,
                                   diceValue_)[static_cast<std::size_t>(pin)]) {
        refusal["message"] = "That pin cannot move.";
    } else {
        move(pin);
        return true;
    }
    sendTo(seat, "PinClickRequest", refusal);
    return false;
}

void Match::move(int pin) {
    // The rules work on copies of the boards, written back only after applyMove gives a result, so
    // a refused move leaves the seats as they were.
    std::vector<rules::SeatState> boards;
    for (const auto& s : seats_) boards.push_back(s.board);
    const auto result = rules::applyMove(variant_, boards, turn_, pin, diceValue_);
    if (!result) return;
    for (std::size_t i = 0; i < seats_.size(); ++i) seats_[i].board = boards[i];
    Seat& mover = seats_[static_cast<std::size_t>(turn_)];
    Json j = Json::object();
    j["PLAYER"] = playerJson(mover);
    j["status"] = true;
    j["PIN_ID"] = mover.board.pos * 4 + pin + 1;
    // The captured pin in the same table-wide numbering: pin 3 of the seat at pos 1 is 1 * 4 + 3 +
    // 1 = 8. Since ids start at 1, 0 is free to mean no capture.
    j["BYTE_PIN"] = result->capturedSeat >= 0
                        ? seats_[static_cast<std::size_t>(result->capturedSeat)].board.pos * 4 +
                              result->capturedPin + 1
                        : 0;
    j["PIN_POS"] = result->to;
    j["DICE"] = diceValue_;
    j[kRoom] = roomName_;
    log(fairplay::EventKind::Move, turn_,
        {.pin = j["PIN_ID"].get<int>(), .to = result->to, .captured = j["BYTE_PIN"].get<int>()});
    broadcast("PinClickRequest", j);
    botAt_.reset();
    // Checked before extraTurn_ is taken from the result, so a winning move ends the match at
    // once, whatever else it earned.
    if (rules::allHome(mover.board)) {
        finishWithWinner(turn_);
        return;
    }
    step_ = Step::Moving;
    extraTurn_ = result->extraTurn;
    deadline_ = after(settings_.moveDelay);
    changed();
}

void Match::afterStep() {
    // Comes before the extra turn is considered, so once turboDuration has passed even an earned
    // roll is not played.
    if (variant_ == rules::Variant::Turbo && elapsedSince(playStart_) >= settings_.turboDuration) {
        finishOnScore();
        return;
    }
    // The flag is copied and then cleared, so that one extra turn is used once.
    const bool again = extraTurn_ && seats_[static_cast<std::size_t>(turn_)].board.inPlay;
    extraTurn_ = false;
    startTurn(again ? turn_ : nextSeat(turn_));
}

void Match::skipTurn() {
    Seat& seat = seats_[static_cast<std::size_t>(turn_)];
    log(fairplay::EventKind::Skip, turn_);
    ++seat.skips;
    // With maxSkips at 3, the first two skips pass the turn on and the third takes the seat out.
    // seatLeaves then starts the next turn or ends the match itself, hence the return without
    // afterStep.
    if (seat.skips >= settings_.maxSkips) {
        seatLeaves(turn_, PlayerStatus::LEAVE);
        return;
    }
    extraTurn_ = false;
    afterStep();
}

// Goes by board.pos, since the index in seats_ need not follow the table. From pos 3 it tries 0,
// 1, 2 and then 3 again, so a lone seat in play gets itself; if nobody is in play, `from` comes
// back.
int Match::nextSeat(int from) const {
    // The next seat in play, in order of places around the table.
    int best = -1;
    const int fromPos = seats_[static_cast<std::size_t>(from)].board.pos;
    for (int step = 1; step <= 4 && best < 0; ++step) {
        const int pos = (fromPos + step) % 4;
        for (std::size_t i = 0; i < seats_.size(); ++i)
            if (seats_[i].board.pos == pos && seats_[i].board.inPlay) best = static_cast<int>(i);
    }
    return best < 0 ? from : best;
}

int Match::seatsInPlay() const {
    int n = 0;
    for (const auto& s : seats_) n += s.board.inPlay ? 1 : 0;
    return n;
}

void Match::seatLeaves(int index, PlayerStatus status) {
    Seat& seat = seats_[static_cast<std::size_t>(index)];
    log(fairplay::EventKind::Leave, index);
    seat.status = status;
    // Must come before seatsInPlay and nextSeat below, which would otherwise still count or pick
    // this seat.
    seat.board.inPlay = false;
    broadcast("UPDATE_PLAYER_EVENT", updateJson());
    if (!seat.gone && !seat.player.bot) {
        // Out for missing turns: the board closes as after leaving, and the
        // player may start another game without this one's messages.
        Json notice = Json::object();
        notice["status"] = true;
        notice["message"] = "You left the game after missing too many turns.";
        notice[kRoom] = roomName_;
        host_.sendToUser(seat.player.userId, "_leave_room", notice);
        // Keeps the notice from being sent to this seat a second time.
        seat.gone = true;
    }
    if (seatsInPlay() <= 1) {
        for (std::size_t i = 0; i < seats_.size(); ++i)
            if (seats_[i].board.inPlay) {
                finishWithWinner(static_cast<int>(i));
                return;
            }
        // No seat is left in play, so the match finishes with -1 in place of a winner.
        finishWithWinner(-1);
        return;
    }
    // Only the departure of the seat on turn moves the turn on; otherwise the current turn keeps
    // its step, dice and deadline.
    if (index == turn_) {
        extraTurn_ = false;
        startTurn(nextSeat(turn_));
    } else {
        changed();
    }
}

}  // namespace server::game
