#pragma once
// Rooms and matchmaking: the game list, joining a game's open room (its fee
// taken through the ledger), and the requests of a seated person (the whole
// state again, roll, pin, leave), checked against the sender's seat. After
// a sign-in it offers the running match to return to; a user who goes
// offline is marked away in it. The matches themselves live in the
// `MatchRegistry`. Not thread-safe: the I/O thread owns it.

#include <cstdint>
#include <functional>

#include "server/common/AccountStore.h"
#include "server/common/GameCatalog.h"
#include "server/common/Ledger.h"
#include "server/game/MatchRegistry.h"
#include "server/game/Outbox.h"
#include "server/game/Params.h"
#include "server/game/Sessions.h"

namespace server::game {

class RoomService {
  public:
    // `atPrivateTable` tells whether a user waits at a private table (who
    // then cannot join a game's open room).
    RoomService(MatchRegistry& matches, GameCatalog& games, AccountStore& accounts, Ledger& ledger,
                UserOutbox& users, Replies replies,
                std::function<bool(std::int64_t userId)> atPrivateTable)
        : matches_(matches),
          games_(games),
          accounts_(accounts),
          ledger_(ledger),
          users_(users),
          replies_(replies),
          atPrivateTable_(std::move(atPrivateTable)) {}

    void onGameList(ConnectionId id, Session& session, Params& p);
    void onJoinRoom(ConnectionId id, Session& session, Params& p);
    void onJoinRoomRequest(ConnectionId id, Session& session, Params& p);
    void onPlayerUpdate(ConnectionId id, Session& session, Params& p);
    void onDiceClick(ConnectionId id, Session& session, Params& p);
    void onPinClick(ConnectionId id, Session& session, Params& p);
    void onLeaveRoom(ConnectionId id, Session& session, Params& p);

    // "ReconnectGameEvent" with the match the user may return to (now
    // connected again), or none.
    void reconnect(ConnectionId id, std::int64_t userId);
    // The user has no live connection any more.
    void away(std::int64_t userId);

  private:
    MatchRegistry& matches_;
    GameCatalog& games_;
    AccountStore& accounts_;
    Ledger& ledger_;
    UserOutbox& users_;
    Replies replies_;
    std::function<bool(std::int64_t)> atPrivateTable_;
};

}  // namespace server::game
