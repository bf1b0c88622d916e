#pragma once
// The running matches of the game server in the database (`open_matches`):
// one row per room, its snapshot as JSON text, so that a restart can go on
// with them or give their fees back; the events of their play so far
// (`match_events`, one line each, for the match's record); and the room
// counter, so that a room name is never used twice, across restarts too.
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

class MatchStore {
  public:
    MatchStore(Database& db, WallClock clock);

    // Writes the room's row, replacing the one before.
    platform::Status save(std::string_view roomName, std::string_view snapshot);
    // Removes the room's row and its events.
    platform::Status remove(std::string_view roomName);
    // Adds event lines after the room's earlier ones.
    platform::Status appendEvents(std::string_view roomName, const std::vector<std::string>& lines);
    // The room's event lines, oldest first.
    std::vector<std::string> events(std::string_view roomName);
    std::vector<StoredMatch> all();
    // The next room number, counted in the database.
    platform::Result<std::int64_t> nextRoomNumber();

  private:
    Database& db_;
    WallClock clock_;
    std::optional<Statement> save_;  // the hot paths keep their statements
    std::optional<Statement> append_;
};

}  // namespace server
