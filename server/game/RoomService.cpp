/*
 * Answers room requests by looking up a match in the registry and handing the action on to it, so
 * the handlers keep no game state of their own. Joining is a chain of checks that then finds or
 * creates a match, takes the fee, answers, and only then seats the player. Later requests find the
 * match from the session's user id and the room name sent. Handlers that read parameters stop
 * without an answer of their own when these are broken. `reconnect` and `away` switch the
 * connected state of the match the user sits in.
 */
#include "server/game/RoomService.h"

namespace server::game {

namespace {

// An answer that names the room it is about.
Json aboutRoom(bool ok, const std::string& message, const std::string& room) {
    Json j = status(ok, message);
    j[kRoom] = room;
    return j;
}

}  // namespace

void RoomService::onGameList(ConnectionId id, Session&, Params& p) {
    const auto subType = p.integer("GAME_SUB_TYPE");
    if (p.broken()) return;
    // A missing sub type, or one other than TURBO, asks the catalog for the games that are not
    // turbo.
    const bool turbo = subType && *subType == static_cast<int>(GameSubType::TURBO);
    Json list = Json::array();
    for (const auto& game : games_.list(turbo)) list.push_back(gameJson(game));
    Json j = Json::object();
    j["status"] = true;
    j["GAME"] = std::move(list);
    context_.replies.reply(id, "GameListRequest", j);
}

void RoomService::onJoinRoom(ConnectionId id, Session&, Params&) {
    context_.replies.refuse(id, "_join_room", "Please choose a game from the lobby.");
}

// The command is passed in so that a refusal arrives under the request the client sent. Broken
// parameters give none without a refusal from here, so a caller just stops on none and adds no
// answer.
std::optional<GameOffer> RoomService::chosenGame(ConnectionId id, const Session& session, Params& p,
                                                 const std::string& command) {
    const auto gameId = p.integer("GAME_ID");
    (void)p.text("JOIN_TYPE");
    if (p.broken()) return std::nullopt;
    auto game = gameId ? games_.find(static_cast<int>(*gameId)) : std::nullopt;
    if (!game) {
        context_.replies.refuse(id, command, "This game is not available.");
        return std::nullopt;
    }
    if (matches_.playing(session.userId)) {
        context_.replies.refuse(id, command, "You are already playing a game.");
        return std::nullopt;
    }
    return game;
}

void RoomService::onJoinRoomRequest(ConnectionId id, Session& session, Params& p) {
    const auto game = chosenGame(id, session, p, "JoinRoomRequest");
    if (!game) return;
    if (atTable_(session.userId)) {
        context_.replies.refuse(id, "JoinRoomRequest", "Please leave your private table first.");
        return;
    }
    auto account = context_.accounts.byId(session.userId);
    if (!account) return;
    const bool cash = game->gameType == GameType::CASH;
    // An open room of this game is shared when there is one; null leads to a new room below, which
    // `created` owns until the registry takes it.
    Match* match = matches_.openRoom(game->id);
    // A new room is stored before the fee is taken: every fee belongs to a
    // stored match, which a restart either goes on with or gives back.
    std::unique_ptr<Match> created;
    if (!match) {
        created = matches_.create(*game, RoomCategory::normal, "");
        if (!created) {
            context_.replies.refuse(id, "JoinRoomRequest",
                                    "The game could not be started, please try again.");
            return;
        }
        match = created.get();
    }
    auto fee = context_.ledger.chargeFee(account->id, cash, game->minAmount, match->roomName());
    if (!fee) {
        // Only a room made by this request is discarded. One that was already open may have other
        // people in it and is left alone.
        if (created) matches_.discard(*created);
        context_.replies.refuse(id, "JoinRoomRequest",
                                cash ? "You do not have enough balance to join this game."
                                     : "You do not have enough chips to join this game.");
        return;
    }
    // The new match enters the registry only once its first fee is paid. Moving the pointer does
    // not move the match itself, so `match` still points to it afterwards.
    if (created) matches_.add(std::move(created), true);
    Json j = aboutRoom(true, "", match->roomName());
    j["roomCategory"] = static_cast<int>(RoomCategory::normal);
    j["createdBy"] = "";
    // The answer names the room before `addPlayer` runs, so the client knows the room before the
    // match can send it anything about the new player.
    context_.replies.reply(id, "JoinRoomRequest", j);
    matches_.seat(session.userId, match->roomName());
    SeatPlayer seat = seatPlayerFor(*account);
    // `account` was read before the fee was taken, so the chips left are worked out here: 500
    // chips and a minimum amount of 100 give 400. A cash fee leaves the chips as they were.
    seat.chips = moneyToFloat(account->chips - (cash ? 0 : game->minAmount));
    seat.fee = *fee;
    // Has to follow the charge, because the profile is read from the store again and should show
    // the balance after the fee.
    context_.users.sendProfile(session.userId);
    match->addPlayer(std::move(seat));
}

void RoomService::onLeaveRoom(ConnectionId id, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    if (p.broken()) return;
    Match* match = matches_.room(session.userId, room);
    // A room name that finds nothing falls back to the match the user is seated in, so a client
    // with a stale or empty name can still leave.
    if (!match) match = matches_.ofUser(session.userId);
    if (!match || match->finished()) {
        context_.replies.reply(id, "_leave_room",
                               aboutRoom(false, "You are not in this room.", room));
        return;
    }
    const std::int64_t user = session.userId;
    // The match handles the leaving first, and this handler gives up the seat in the registry only
    // afterwards.
    match->leave(user);
    matches_.unseat(user);
}

void RoomService::onPlayerUpdate(ConnectionId id, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    if (p.broken()) return;
    Match* match = matches_.room(session.userId, room);
    if (!match || !match->canReturn(session.userId)) {
        context_.replies.reply(
            id, "GAME_EXIT",
            aboutRoom(true, "Game does not exist.\n OR Game has been finished.", room));
        return;
    }
    // Asking for the state counts as being back, so the user is marked connected before the match
    // is asked for the update.
    match->setConnected(session.userId, true);
    match->playerUpdate(session.userId);
}

void RoomService::onDiceClick(ConnectionId, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    if (p.broken()) return;
    // A roll for a room that is not found is dropped without an answer, unlike a pin click, and
    // the result of `diceClick` is ignored.
    if (Match* match = matches_.room(session.userId, room)) (void)match->diceClick(session.userId);
}

void RoomService::onPinClick(ConnectionId id, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    const auto pin = p.integer("PIN_ID");
    if (p.broken()) return;
    Match* match = matches_.room(session.userId, room);
    // The range is checked on the wide integer, before the cast to int: 0 and 64 pass, -1 and 65
    // are refused. A missing pin is refused too and echoed as 0.
    if (!match || !pin || *pin < 0 || *pin > 64) {
        Json j = status(false, "You are not playing in this room.");
        j["PIN_ID"] = pin.value_or(0);
        j[kRoom] = room;
        context_.replies.reply(id, "PinClickRequest", j);
        return;
    }
    (void)match->pinClick(session.userId, static_cast<int>(*pin));
}

void RoomService::onDiceSeed(ConnectionId id, Session& session, Params& p) {
    const std::string room = p.text(kRoom);
    const std::string seed = p.text("SEED");
    if (p.broken()) return;
    Match* match = matches_.room(session.userId, room);
    // An empty result means the seed was accepted; otherwise it holds the reason for the refusal.
    // The seed is echoed only when accepted.
    const auto refusal =
        match ? match->diceSeed(session.userId, seed) : "You are not playing in this room.";
    Json j = aboutRoom(!refusal, refusal.value_or(""), room);
    if (!refusal) j["SEED"] = seed;
    context_.replies.reply(id, "DiceSeedRequest", j);
}

void RoomService::reconnect(ConnectionId id, std::int64_t userId) {
    Json rooms = Json::array();
    // A match held here comes first; other processes are considered only when the user has none
    // here to return to.
    if (Match* match = matches_.ofUser(userId); match && match->canReturn(userId)) {
        match->setConnected(userId, true);
        rooms.push_back(match->roomName());
    } else if (const auto other = matches_.elsewhere(userId)) {
        // The app goes on at the process that holds the match; an older app
        // ignores the message and stays here.
        Json redirect = Json::object();
        redirect["name"] = other->owner.serverId;
        redirect["host"] = other->owner.host;
        redirect["tcp"] = other->owner.tcpPort;
        redirect["ws"] = other->owner.wsPort;
        redirect[kRoom] = other->roomName;
        context_.replies.reply(id, "ServerRedirectEvent", redirect);
    }
    // Sent in each case: with one room name for a match held here, and with an empty list after a
    // redirect or when there is no match.
    Json reconnect = Json::object();
    reconnect["rooms"] = std::move(rooms);
    context_.replies.reply(id, "ReconnectGameEvent", reconnect);
}

void RoomService::away(std::int64_t userId) {
    // Only the connected state changes. The seat is kept, so `reconnect` can find the match again
    // through `ofUser`.
    if (Match* match = matches_.ofUser(userId)) match->setConnected(userId, false);
}

}  // namespace server::game
