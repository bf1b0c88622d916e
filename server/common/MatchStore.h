#pragma once
// The running matches of the game server in the database (`open_matches`):
// one row per room, its snapshot as JSON text, so that a restart can go on
// with them or give their fees back; the events of their play so far
// (`match_events`, one line each, for the match's record); and the room
// counter, so that a room name is never used twice, across restarts too.
//
// Several game-server processes may share the database. Each row then names
// the process that owns the match (`owner`, the store's server id; empty for
// a server without one, which runs alone). The store also keeps the room each
// person sits in (`match_seats`) and where each process is reached
// (`game_servers`), so that a process can send a person to the one that
// holds their match.
//
// The store keeps text; what a snapshot holds is the match's business. It is
// not a cache: every save goes to the database. Not thread-safe: one owner
// thread (the game server's I/O thread).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

struct StoredMatch {
    std::string roomName;
    std::string snapshot;
    std::int64_t updatedAt = 0;
};

// Where a game-server process takes connections.
struct GameServerAddress {
    std::string serverId;
    std::string host;
    int tcpPort = 0;
    int wsPort = 0;  // 0: no WebSocket listener
};

// A person's match held by another process.
struct MatchElsewhere {
    std::string roomName;
    GameServerAddress owner;
};

class MatchStore {
  public:
    // `serverId`: the process this store writes for (empty: the only one).
    MatchStore(Database& db, WallClock clock, std::string serverId = "");

    // Writes the room's row, replacing the one before.
    platform::Status save(std::string_view roomName, std::string_view snapshot);
    // Removes the room's row and its events.
    platform::Status remove(std::string_view roomName);
    // Adds event lines after the room's earlier ones.
    platform::Status appendEvents(std::string_view roomName, const std::vector<std::string>& lines);
    // The room's event lines, oldest first.
    std::vector<std::string> events(std::string_view roomName);
    std::vector<StoredMatch> all();
    // The matches this process goes on with after a start: those it owns,
    // after taking over every row without an owner (each row goes to one
    // process only). Without a server id: every row.
    std::vector<StoredMatch> owned();
    // The person now sits in the room (replacing any earlier seat); gone.
    platform::Status seat(std::int64_t userId, std::string_view roomName);
    platform::Status unseat(std::int64_t userId);
    // The person's seat in a match that another process owns, with that
    // process's address; none when the match is here, unowned or gone, or
    // the owner never announced itself.
    std::optional<MatchElsewhere> elsewhere(std::int64_t userId);
    // Records where this process takes connections (nothing without a
    // server id).
    platform::Status announce(const GameServerAddress& address);
    // The next room number, counted in the database.
    platform::Result<std::int64_t> nextRoomNumber();

  private:
    Database& db_;
    WallClock clock_;
    std::string serverId_;
    std::optional<Statement> save_;  // the hot paths keep their statements
    std::optional<Statement> append_;
};

}  // namespace server
