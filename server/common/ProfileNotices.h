#pragma once
// Players whose balance changed outside the game server (a store purchase
// credited by the web server), so that the game server sends them a fresh
// profile: the web server adds a notice in the transaction of its change,
// the game server takes the notices on its tick. Both servers share the
// database, also when they run as separate processes. A player with a
// notice pending has one row, however many changes came.
// Not thread-safe: one owner per connection.

#include <cstdint>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

class ProfileNotices {
  public:
    ProfileNotices(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    platform::Status add(std::int64_t userId);
    // The players with a notice, oldest first; their notices are gone.
    std::vector<std::int64_t> take();

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server
