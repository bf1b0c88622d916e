// What a match sends its seats: the players, the table, the waiting phases
// and the turn, as the protocol's JSON records.

#include "server/game/Match.h"

#include <algorithm>

namespace server::game {

// The table and the dice turn pass the seat alone and leave the flags to the default argument;
// pinTurnJson passes flags worked out from the roll. Entry i of the flags belongs to entry i of
// the seat's pins.
Json Match::playerJson(const Seat& seat, const std::array<bool, 4>& movable) const {
    Json p = Json::object();
    p["userName"] = seat.player.userName;
    p["name"] = seat.player.name;
    p["chips"] = seat.player.chips;
    p["image"] = seat.player.image;
    p["level"] = 1;
    p["noOfSkipTurn"] = seat.skips;
    p["pos"] = seat.board.pos;
    p["winPos"] = seat.winPos;
    p["winAmount"] = seat.winAmount;
    p["status"] = static_cast<int>(seat.status);
    Json pins = Json::array();
    for (int i = 0; i < 4; ++i) {
        Json pin = Json::object();
        // Ids are unique across the table because each place owns a block of four: place 0 has 1
        // to 4, place 2 has 9 to 12.
        pin["id"] = seat.board.pos * 4 + i + 1;
        pin["currentPosition"] = seat.board.pins[static_cast<std::size_t>(i)];
        pin["moveble"] = movable[static_cast<std::size_t>(i)];
        pins.push_back(std::move(pin));
    }
    p["pins"] = std::move(pins);
    p["score"] = rules::score(seat.board);
    return p;
}

// Sorts pointers rather than seats_ itself, because turn_ is an index into seats_ and must keep
// meaning the same seat.
Json Match::playersJson() const {
    std::vector<const Seat*> ordered;
    for (const auto& s : seats_) ordered.push_back(&s);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Seat* a, const Seat* b) { return a->board.pos < b->board.pos; });
    Json list = Json::array();
    for (const Seat* s : ordered) list.push_back(playerJson(*s));
    return list;
}

Json Match::updateJson() const {
    Json j = Json::object();
    j["status"] = true;
    j["roomStatus"] = phase_ == Phase::PlayerWaiting || phase_ == Phase::GameWaiting;
    j["message"] = "";
    j["reason"] = "";
    j[kRoom] = roomName_;
    j["roomCategory"] = static_cast<int>(category_);
    j["createdBy"] = createdBy_;
    j["PLAYER"] = playersJson();
    j["GAME"] = gameJson(game_);
    const bool turbo = variant_ == rules::Variant::Turbo;
    j["GAME_MAX_TIME"] = turbo ? wholeSeconds(settings_.turboDuration) : 0;
    int current = 0;
    // Play time counts only in the turbo variant and once play has begun, since playStart_ means
    // nothing before that. The value is at least 1 from then on: 400 ms gives 1, 2500 ms gives 2,
    // and 0 is left for a match not yet playing.
    if (turbo &&
        (phase_ == Phase::Playing || phase_ == Phase::Settling || phase_ == Phase::Finished))
        current = std::max(1, static_cast<int>(elapsedSince(playStart_).count() / 1000));
    j["GAME_CURRENT_TIME"] = current;
    j[kCommitment] = fairDice_.commitment();
    return j;
}

// The time passed is cut to whole seconds, so 4999 ms is sent as 4.
Json Match::waitingJson(Millis max, platform::Seconds since) const {
    Json j = Json::object();
    j["MAX_TIME"] = wholeSeconds(max);
    j["CURRENT_TIME"] = static_cast<int>(elapsedSince(since).count() / 1000);
    j[kRoom] = roomName_;
    return j;
}

Json Match::diceTurnJson() const {
    // turn_ must already be a valid index into seats_; it is not the place on the board, which is
    // board.pos.
    const Seat& seat = seats_[static_cast<std::size_t>(turn_)];
    Json j = Json::object();
    j["PLAYER"] = playerJson(seat);
    j["MAX_TIME"] = wholeSeconds(settings_.turnTime);
    j["CURRENT_TIME"] = static_cast<int>(elapsedSince(turnStart_).count() / 1000);
    j["message"] = "";
    j["DICE"] = diceValue_;
    // The index counts from zero, so a count of 3 is sent as 2.
    j["ROLL_INDEX"] = fairDice_.count() - 1;
    j[kRoom] = roomName_;
    return j;
}

Json Match::pinTurnJson() const {
    const Seat& seat = seats_[static_cast<std::size_t>(turn_)];
    Json j = Json::object();
    // The flags are computed afresh from the same board and roll that this record carries, so the
    // two always agree.
    j["PLAYER"] = playerJson(seat, rules::movablePins(variant_, seat.board, diceValue_));
    j["DICE"] = diceValue_;
    j["ROLL_INDEX"] = fairDice_.count() - 1;
    j[kRoom] = roomName_;
    return j;
}

void Match::sendTo(const Seat& seat, const std::string& command, const Json& param) {
    if (!seat.player.bot && !seat.gone) host_.sendToUser(seat.player.userId, command, param);
}

// Collects the ids first so that the host gets one call for the whole table. Bots and seats that
// are gone are left out, and a table with nobody left to tell makes no call.
void Match::broadcast(const std::string& command, const Json& param) {
    std::vector<std::int64_t> users;
    users.reserve(seats_.size());
    for (const auto& seat : seats_)
        if (!seat.player.bot && !seat.gone) users.push_back(seat.player.userId);
    if (!users.empty()) host_.sendToUsers(users, command, param);
}

}  // namespace server::game
