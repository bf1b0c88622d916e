#pragma once
// Profile refreshes asked of the game server by whoever changed a balance
// outside it (the web server's payment page and withdrawals, an operator's
// command): a row per person in `profile_notices`, which the game server
// takes and answers with a fresh "PROFILE_EVENT" to each one online. The
// rows are written in the same transaction as the change they announce.
// Not thread-safe: one owner thread.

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
    // Each person with a notice once, in the order of their first notice;
    // the notices are gone afterwards.
    std::vector<std::int64_t> take();

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server
