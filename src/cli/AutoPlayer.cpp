/*
 * Plays one match as a client without a screen, driven by the server's messages and by delayed
 * calls on the link. `start` waits for a note of a running match; from there the state goes to
 * Playing either directly through `resume`, or by way of the game list and a join. Once playing,
 * turn notices schedule a roll or a move after a random pause. `turn_` is the shared guard: each
 * delayed call remembers its value and does nothing if it has changed since. `result` can be read
 * in any state.
 */
#include "cli/AutoPlayer.h"

#include <utility>

#include "session/model/MatchRecords.h"
#include "session/model/RecordJson.h"

namespace LudoCli {

namespace {

using Json = AutoPlayer::Json;

Json roomParam(const std::string& room) {
    Json p = Json::object();
    p["ROOM_NAME"] = room;
    return p;
}

std::string statusName(Ludo::model::Player::Status status) {
    for (const auto& entry : enumerators(status)) {
        if (entry.value == status) return std::string(entry.name);
    }
    // A value without a listed name is written as its number.
    return std::to_string(static_cast<int>(status));
}

// A missing key and a value that is not text both give an empty string, so callers need no check
// of their own.
std::string textOf(const Json& param, const char* key) {
    const auto it = param.find(key);
    return it != param.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Xorshift can never leave the state 0, so the lowest bit is forced on. Seeds 4 and 5 therefore
// give the same pauses.
AutoPlayer::AutoPlayer(Link& link, Options options)
    : link_(link),
      options_(std::move(options)),
      random_(options_.seed | 1),
      dice_([this](const std::string& room, const std::string& seed) {
          Json p = roomParam(room);
          p["SEED"] = seed;
          link_.send("DiceSeedRequest", p);
      }) {}

void AutoPlayer::start(std::string userName) {
    userName_ = std::move(userName);
    gameId_ = 0;
    room_.clear();
    message_.clear();
    seat_.reset();
    rolls_ = 0;
    moves_ = 0;
    state_ = State::Starting;
    // Raised, not reset: delayed calls from an earlier run hold older numbers, and starting again
    // from 0 could make one of them match.
    const std::uint64_t turn = ++turn_;
    // The server names a running match right after the login; without that
    // note (or with an empty one) a new game is joined.
    link_.after(options_.reconnectWait, [this, turn] {
        // Acts only if no note has moved the state on and `start` has not been called again. The
        // empty object then takes the same path as a note without rooms.
        if (state_ == State::Starting && turn == turn_)
            onMessage("ReconnectGameEvent", Json::object());
    });
}

void AutoPlayer::onMessage(std::string_view command, const Json& param) {
    if (!param.is_object()) return;
    if (command == "ReconnectGameEvent") {
        // Only the first note counts; a late one must not pull a client out of a join or a game.
        if (state_ != State::Starting) return;
        const auto rooms = param.find("rooms");
        // A running match goes before the game asked for in the options, and only the first room
        // is taken up.
        if (rooms != param.end() && rooms->is_array() && !rooms->empty() &&
            rooms->front().is_string()) {
            resume(rooms->front().get<std::string>());
        } else if (options_.gameId) {
            join(*options_.gameId);
        } else {
            state_ = State::Listing;
            link_.send("GameListRequest",
                       options_.turbo ? Json{{"GAME_SUB_TYPE", 1}} : Json::object());
        }
        return;
    }
    if (command == "GameListRequest") {
        if (state_ != State::Listing) return;
        const auto games = param.find("GAME");
        if (games == param.end() || !games->is_array() || games->empty() ||
            !games->front().is_object()) {
            fail("the game list is empty");
            return;
        }
        // Takes the first game of the list, whatever its terms.
        const auto game = Ludo::model::readJson<Ludo::model::Game>(games->front());
        join(game.id);
        return;
    }
    if (command == "JoinRoomRequest") {
        if (state_ != State::Joining) return;
        const auto reply = Ludo::model::readJson<Ludo::model::Responce>(param);
        if (!reply.status || reply.ROOM_NAME.empty()) {
            fail(reply.message.value_or("the join was refused"));
            return;
        }
        resume(reply.ROOM_NAME);
        return;
    }
    // Table messages that arrive before the room is entered, or after the match has ended, are
    // dropped here and do not reach the dice check either.
    if (state_ != State::Playing) return;
    dice_.onMessage(command, param);
    if (command == "UPDATE_PLAYER_EVENT" || command == "WINNER_EVENT") {
        // A resumed match names its game only here.
        const auto game = param.find("GAME");
        if (gameId_ == 0 && game != param.end() && game->is_object()) {
            gameId_ = Ludo::model::readJson<Ludo::model::Game>(*game).id;
        }
        const auto players = param.find("PLAYER");
        if (players == param.end() || !players->is_array()) return;
        for (const auto& player : *players) {
            if (player.is_object() && textOf(player, "userName") == userName_) keepSeat(player);
        }
    } else if (command == "DICE_TURN_EVENT") {
        // Raised even when the turn is another player's, so an action still waiting is cancelled.
        // A roll scheduled at turn 7 finds 8 here and is not sent.
        const std::uint64_t turn = ++turn_;
        if (!isMine(param)) return;
        keepSeat(param["PLAYER"]);
        link_.after(pause(), [this, turn] {
            if (state_ != State::Playing || turn != turn_) return;
            // Counted when sent, so a cancelled roll does not show in the result.
            ++rolls_;
            link_.send("DiceClickRequest", roomParam(room_));
        });
    } else if (command == "PIN_TURN_EVENT") {
        const std::uint64_t turn = ++turn_;
        if (!isMine(param)) return;
        const Json& player = param["PLAYER"];
        keepSeat(player);
        const auto seat = Ludo::model::readJson<Ludo::model::Player>(player);
        // 0 means that no movable pin was found; otherwise the first movable one in the list's
        // order is played, with no weighing of moves.
        std::int32_t pin = 0;
        for (const auto& p : seat.pins) {
            if (p.moveble) {
                pin = p.id;
                break;
            }
        }
        if (pin == 0) return;  // nothing moves; the server passes the turn
        link_.after(pause(), [this, turn, pin] {
            if (state_ != State::Playing || turn != turn_) return;
            ++moves_;
            Json p = roomParam(room_);
            p["PIN_ID"] = pin;
            link_.send("PinClickRequest", p);
        });
    } else if (command == "GAME_EXIT" || command == "_leave_room") {
        // Cancels any roll or move still waiting. The last seat kept stays as the match's result.
        ++turn_;
        message_ = textOf(param, "message");
        state_ = State::Finished;
    }
}

AutoPlayer::Json AutoPlayer::result() const {
    Json out = Json::object();
    // True only for a match that reached its end; a refused join or an unfinished game gives
    // false, with the reason, if there is one, in "message".
    out["status"] = state_ == State::Finished;
    out["userName"] = userName_;
    out["room"] = room_;
    out["gameId"] = gameId_;
    if (seat_) {
        const auto seat = Ludo::model::readJson<Ludo::model::Player>(*seat_);
        out["result"] = statusName(seat.status);
        out["winPos"] = seat.winPos;
        out["winAmount"] = seat.winAmount;
    } else {
        out["result"] = nullptr;
    }
    out["rolls"] = rolls_;
    out["moves"] = moves_;
    out["message"] = message_;
    const auto& verdict = dice_.verdict();
    // `start` does not clear the dice check, so a verdict counts only if it belongs to the current
    // room. Otherwise "dice" is null.
    if (verdict && dice_.room() == room_)
        out["dice"] = verdict->verified ? "verified" : "NOT verified: " + verdict->problem;
    else
        out["dice"] = nullptr;
    return out;
}

bool AutoPlayer::isMine(const Json& param) const {
    const auto player = param.find("PLAYER");
    return player != param.end() && player->is_object() && textOf(*player, "userName") == userName_;
}

void AutoPlayer::join(std::int32_t gameId) {
    gameId_ = gameId;
    state_ = State::Joining;
    link_.send("JoinRoomRequest", Json{{"GAME_ID", gameId}, {"JOIN_TYPE", "PLAYER"}});
}

void AutoPlayer::resume(std::string room) {
    room_ = std::move(room);
    // Set before sending, because the answer is only accepted in the Playing state.
    state_ = State::Playing;
    // Brings the whole table, and the turn in progress, to this client.
    link_.send("PlayerUpdateRequest", roomParam(room_));
}

void AutoPlayer::fail(std::string message) {
    message_ = std::move(message);
    // No message is acted on in this state; only a new `start` leaves it.
    state_ = State::Failed;
}

void AutoPlayer::keepSeat(const Json& player) {
    // Each update replaces the whole record, so `result` reports the seat as last seen.
    seat_ = player;
}

AutoPlayer::Millis AutoPlayer::pause() {
    // xorshift: cheap, and enough to spread the pauses of many players.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    const auto span = options_.maxDelay.count() - options_.minDelay.count();
    if (span <= 0) return options_.minDelay;
    // The + 1 makes both ends possible: delays of 200 to 500 give a span of 300, and a remainder
    // of 0 to 300 on top of 200. If the maximum is not above the minimum, the minimum is used.
    return options_.minDelay +
           Millis(static_cast<Millis::rep>(random_ % static_cast<std::uint64_t>(span + 1)));
}

}  // namespace LudoCli
