#pragma once
// Rooms and matchmaking: the game list, joining a game's open room (its fee
// taken through the ledger), and the requests of a seated person (the whole
// state again, roll, pin, a seed for the dice, leave), checked against the sender's seat. After
// a sign-in it offers the running match to return to; a user who goes
// offline is marked away in it. The matches themselves live in the
// `MatchRegistry`. Not thread-safe: the I/O thread owns it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/common/GameCatalog.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Params.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"

namespace server::game {

class RoomService {
  public:
    // `atTable` tells whether a user waits at a private table (who
    // then cannot join a game's open room).
    RoomService(ServiceContext context, MatchRegistry& matches, GameCatalog& games,
                std::function<bool(std::int64_t userId)> atTable)
        : context_(context), matches_(matches), games_(games), atTable_(std::move(atTable)) {}

    void onGameList(ConnectionId id, Session& session, Params& p);
    void onJoinRoom(ConnectionId id, Session& session, Params& p);
    void onJoinRoomRequest(ConnectionId id, Session& session, Params& p);

    // The game a request names in "GAME_ID", for someone not playing one
    // already; otherwise refused under `command` (none).
    std::optional<GameOffer> chosenGame(ConnectionId id, const Session& session, Params& p,
                                        const std::string& command);

    void onPlayerUpdate(ConnectionId id, Session& session, Params& p);
    void onDiceClick(ConnectionId id, Session& session, Params& p);
    void onPinClick(ConnectionId id, Session& session, Params& p);
    void onDiceSeed(ConnectionId id, Session& session, Params& p);
    void onLeaveRoom(ConnectionId id, Session& session, Params& p);

    // "ReconnectGameEvent" with the match the user may return to (now
    // connected again), or none; before it "ServerRedirectEvent" when that
    // match is held by another game-server process.
    void reconnect(ConnectionId id, std::int64_t userId);
    // The user has no live connection any more.
    void away(std::int64_t userId);

  private:
    ServiceContext context_;
    MatchRegistry& matches_;
    GameCatalog& games_;
    std::function<bool(std::int64_t)> atTable_;
};

}  // namespace server::game
