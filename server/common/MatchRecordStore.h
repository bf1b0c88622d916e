#pragma once
// The records of finished matches (`match_records`, with the people of each
// in `match_record_players`): the whole record as JSON-lines text (see
// fairplay/MatchRecord.h), kept for operators (`ludo-backend match`) and
// for the players' own list of recent matches. The game server writes a
// record in the transaction that ends its match. Not thread-safe: one
// owner thread per store (each server keeps its own).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fairplay/MatchRecord.h"
#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

struct StoredRecord {
    std::string roomName;
    int gameId = 0;
    std::int64_t endedAt = 0;
    std::string record;
};

class MatchRecordStore {
  public:
    MatchRecordStore(Database& db, WallClock clock);

    // Stores a record: `header` with its times set from now and the time
    // played, then `eventLines`; `people` are the user ids of the players
    // (bots left out). The stored text is returned.
    platform::Result<std::string> keep(fairplay::MatchRecord header, std::int64_t playedMs,
                                       const std::vector<std::string>& eventLines,
                                       const std::vector<std::int64_t>& people);
    // The latest records first, of everyone or of one user.
    std::vector<StoredRecord> recent(std::optional<std::int64_t> userId, int limit);
    std::optional<StoredRecord> find(std::string_view roomName);

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server
