/*
 * Advances an offline match one step at a time, each step leaving fields that later ones read.
 * rollValue resets the counters and marks movable pins, afterRoll turns the counts into what
 * follows, pinClickRequestByLocalPlayer commits the move, moveFinished awards places, and
 * diceTurnControl reads numberGot, bytePinId and the last position to keep or pass the turn.
 * playerIndex is the seat that rolls, while numberOfPlayer owns the pins being moved; they differ
 * when a finished team-up player rolls for its partner.
 */
#include "offline/LocalGame.h"

#include <algorithm>
#include <utility>

#include "board/BoardModel.h"

namespace LudoGame {

using Ludo::model::Pin;
using Ludo::model::Player;

namespace {
constexpr std::int32_t kYard = board::kYard;
constexpr std::int32_t kHome = board::kHome;
constexpr std::int32_t kLastTrackIndex = 50;

bool mayMove(std::int32_t p, std::int32_t n) {
    // A 6 drops the lower bound so that a yard pin may enter. Home needs an exact count: a pin 3
    // short of it can move with 1 to 3, not with 4.
    if (n == 6) return p + 6 <= kHome;
    return p >= 0 && p + n <= kHome;
}
}  // namespace

LocalGame::LocalGame(LocalGameMode mode) : mode_(mode) {
    updatePlayers();
}

void LocalGame::updatePlayers() {
    static constexpr const char* kNames[4] = {"A", "B", "C", "D"};
    gamePlayer.PLAYER.assign(4, Player{});
    for (int k = 0; k < 4; ++k) {
        Player& p = gamePlayer.PLAYER[k];
        p.userName = kNames[k];
        p.pos = k;
        p.pins.resize(4);
        for (int i = 0; i < 4; ++i) {
            // Ids run from 1 to 16, which leaves 0 free to mean "no pin" in bytePinId.
            p.pins[i].id = 4 * k + i + 1;
            p.pins[i].currentPosition = kYard;
            p.pins[i].moveble = false;
        }
    }
}

bool LocalGame::safeIndex(std::int32_t d) {
    // The board's safe cells without the mover's own start cell (index 0).
    return d != 0 && board::isSafeIndex(d);
}

bool LocalGame::seatShown(int seat) const {
    return board::seatActive(mode_.seats, seat);
}

bool LocalGame::finished(int index) const {
    return player(index).status == Player::Status::WINNER;
}

std::int32_t LocalGame::roll(RandomSource& random) {
    // Before the first turn playerIndex is -1; the roll then uses seat 0's bag.
    const int seat = playerIndex >= 0 && playerIndex < 4 ? playerIndex : 0;
    const std::int32_t value = bags[seat].draw(random);
    rollValue(value);
    return value;
}

void LocalGame::rollValue(std::int32_t n) {
    tempNumberOfPlayer = playerIndex;
    changeDiceTrun = numberOfPinIdTrue = numberOfFalse = 0;
    bytePinId = 0;
    pinIntoHome = 0;
    numberGot = n;
    const int rolling = playerIndex >= 0 && playerIndex < 4 ? playerIndex : 0;
    numberOfPlayer = mode_.teamUp() && finished(rolling) ? partnerOf(rolling) : rolling;
    for (Pin& pin : player(numberOfPlayer).pins) {
        pin.moveble = mayMove(pin.currentPosition, n);
        if (pin.moveble) {
            ++numberOfPinIdTrue;
            // Overwritten by each movable pin, so it is meaningful only when numberOfPinIdTrue
            // ends at 1.
            pinIdForAutomaticMove = pin.id;
        } else if (n == 6) {
            // Blocked pins are counted apart for a 6 and for lower values, so a roll without a
            // move leaves 4 in one of the two counters.
            ++changeDiceTrun;
        } else {
            ++numberOfFalse;
        }
    }
}

AfterRoll LocalGame::afterRoll() const {
    // Must come first: with no movable pin the computer test below would also match. Three movable
    // pins of player 2 give ComputerChooses, while a single one moves by itself, for a person too.
    if (numberOfFalse == 4 || changeDiceTrun == 4) return AfterRoll::Pass;
    if (numberOfPlayer != 0 && numberOfPinIdTrue != 1 && mode_.computer()) {
        return AfterRoll::ComputerChooses;
    }
    if (numberOfPinIdTrue == 1) return AfterRoll::AutomaticMove;
    return AfterRoll::WaitForTap;
}

const Pin* LocalGame::movingPin(std::int32_t pinId) const {
    for (const Pin& pin : player(numberOfPlayer).pins) {
        if (pin.id == pinId) return &pin;
    }
    return nullptr;
}

Pin* LocalGame::movingPinMutable(std::int32_t pinId) {
    return const_cast<Pin*>(std::as_const(*this).movingPin(pinId));
}

std::int32_t LocalGame::findBytePinId(std::int32_t pinId) const {
    const Pin* mover = movingPin(pinId);
    if (!mover) return 0;
    const std::int32_t p = mover->currentPosition;
    const std::int32_t d = p + numberGot;
    // Entering from the yard, landing beyond the shared track or on a safe cell captures nothing:
    // 47 + 4 = 51 is already past index 50.
    if (p == kYard || d > kLastTrackIndex || safeIndex(d)) return 0;
    const int k = numberOfPlayer;
    std::int32_t found = 0;
    int count = 0;
    for (int j = 0; j < 4; ++j) {
        if (j == k || (mode_.teamUp() && j == partnerOf(k))) continue;
        for (const Pin& pin : player(j).pins) {
            const std::int32_t q = pin.currentPosition;
            if (q < 0 || q > kLastTrackIndex) continue;
            // Each player counts cells from its own start, so q is converted to the mover's route
            // before the two are compared.
            if (board::routeIndexFor(j, k, q) == d) {
                found = pin.id;
                ++count;
            }
        }
    }
    // Two or more pins on the cell form a stack, which is not captured.
    return count == 1 ? found : 0;
}

std::optional<LocalMove> LocalGame::pinClickRequestByLocalPlayer(std::int32_t pinId) {
    Pin* pin = movingPinMutable(pinId);
    if (!pin || gameOver_) return std::nullopt;
    const std::int32_t p = pin->currentPosition;
    const std::int32_t n = numberGot;
    LocalMove move;
    move.PIN_ID = pin->id;
    if (n == 6 && p == kYard) {
        // Leaving the yard is one hop to index 0, but numberGot stays 6 and still earns another
        // turn.
        move.DICE = 1;
        move.PIN_POS = 0;
    } else if (p >= 0 && p + n <= kHome) {
        move.DICE = n;
        move.PIN_POS = p + n;
    } else {
        return std::nullopt;
    }
    pinIntoHome = 0;
    // Has to run before the position changes, since it adds the roll itself: for 10 + 4 it must
    // look at 14, not at 18.
    bytePinId = findBytePinId(pinId);
    move.BYTE_PIN = bytePinId;
    pin->currentPosition = move.PIN_POS;
    for (Pin& other : player(numberOfPlayer).pins) other.moveble = false;
    return move;
}

MoveOutcome LocalGame::moveFinished(std::int32_t pinId) {
    Player& mover = player(numberOfPlayer);
    pinIntoHome = 0;
    for (const Pin& pin : mover.pins) pinIntoHome += pin.currentPosition == kHome ? 1 : 0;
    const Pin* pin = movingPin(pinId);
    const std::int32_t position = pin ? pin->currentPosition : 0;
    // A player who already has a place is not awarded another; the landing position is still
    // recorded for passTurn.
    if (pinIntoHome < 4 || finished(numberOfPlayer)) {
        AgainDiceTrunOnReachDestination = position;
        return {bytePinId != 0 ? MoveEnd::AwaitRunBack : MoveEnd::PassTurn, false};
    }
    const bool ends = finishPlayer(numberOfPlayer);
    const bool badge = mover.winPos == 1 || mover.winPos == 2;
    if (ends) {
        gameOver_ = true;
        return {MoveEnd::GameOver, badge};
    }
    AgainDiceTrunOnReachDestination = kHome;
    return {MoveEnd::PassTurn, badge};
}

bool LocalGame::finishPlayer(int index) {
    // w is the number of players who finished earlier, so 0 means this one is first.
    const std::int32_t w = numberOfWin++;
    Player& p = player(index);
    p.status = Player::Status::WINNER;
    const bool localDone = index == 0;
    switch (mode_.seats) {
        case 2:
            p.winPos = 1;
            return true;
        case 3:
            if (w == 0) {
                p.winPos = 1;
                // Player 0 is the person, so against the computer the game ends as soon as they
                // finish; a computer player in first place lets it go on.
                return mode_.computer() && localDone;
            }
            p.winPos = 2;
            return true;
        default:
            if (w == 0) {
                p.winPos = 1;
                return mode_.computer() && localDone;
            }
            if (w == 1) {
                p.winPos = 2;
                // If player 3 finished first and player 0 comes second, the game ends here; if
                // player 1 comes second, it continues until a third finisher.
                if (mode_.computer()) return finished(0);
                if (mode_.teamUp())
                    return (finished(0) && finished(2)) || (finished(1) && finished(3));
                return false;
            }
            p.winPos = 3;
            return true;
    }
}

void LocalGame::runBackFinished(std::int32_t pinId) {
    for (Player& p : gamePlayer.PLAYER) {
        for (Pin& pin : p.pins) {
            if (pin.id == pinId) pin.currentPosition = kYard;
        }
    }
}

void LocalGame::passTurn() {
    const std::int32_t s = playerIndex;
    const bool noCapture = bytePinId == 0;
    const bool home = AgainDiceTrunOnReachDestination == kHome;
    // A 6, a capture or reaching home earns another turn. Seat 1 rolling 4 with none of these
    // passes to 1 + 1 = 2.
    const bool keep = numberGot == 6 || !noCapture || home;
    playerIndex = keep ? s : s + 1;
    if (mode_.seats == 4 && !mode_.teamUp()) {
        // Players 2 and 3 are corrected by hand: a finished player 2 hands over to 3, or to 0 if 3
        // is done too, and player 3 wraps round to 0.
        if (numberOfPlayer == 2) {
            if (finished(3)) playerIndex = 0;
            if (finished(2)) {
                playerIndex = finished(3) ? 0 : 3;
            } else if (keep) {
                playerIndex = 2;
            }
        } else if (numberOfPlayer == 3) {
            if (numberGot <= 5 && noCapture && !home) playerIndex = 0;
            if (pinIntoHome == 4) playerIndex = 0;
        }
    } else if (mode_.seats == 4) {
        // The rolling seat is used here because numberOfPlayer may be the partner; seat 3 wraps to
        // (3 + 1) % 4 = 0.
        const std::int32_t t = tempNumberOfPlayer;
        if (t == 0) {
            if (keep) playerIndex = 0;
        } else if (t >= 1 && t <= 3) {
            playerIndex = keep ? t : (t + 1) % 4;
        }
    } else if (mode_.seats == 3) {
        if (numberOfPlayer == 2 && pinIntoHome == 4) playerIndex = 0;
    }
}

bool LocalGame::canTakeTurn(int seat) const {
    // A finished team-up seat keeps its turns, because its rolls move the partner's pins.
    if (mode_.teamUp()) return seatShown(seat) || finished(seat);
    return seatShown(seat) && !finished(seat);
}

std::int32_t LocalGame::diceTurnControl() {
    if (gameOver_) return -1;
    passTurn();
    // Passing seat 3 starts over at seat 0: turn passing runs again from -1.
    // When that second pass keeps the turn it would stay at -1, a seat that
    // does not exist; the search then starts at seat 0.
    for (int pass = 0; pass < 2; ++pass) {
        // Skips seats that cannot play: with four single players, index 1 moves on to 2 when
        // player 1 has finished, even if a home arrival had kept the turn.
        for (int seat = std::max(playerIndex, 0); seat < 4; ++seat) {
            if (canTakeTurn(seat)) return playerIndex = seat;
        }
        playerIndex = -1;
        passTurn();
    }
    // The second pass can put the index at 2 or 3 again, so the lower seats are tried here before
    // giving up.
    for (int seat = 0; seat < 4; ++seat) {
        if (canTakeTurn(seat)) return playerIndex = seat;
    }
    playerIndex = -1;
    return -1;
}

}  // namespace LudoGame
