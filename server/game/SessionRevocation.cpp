/*
 * Signs out online users found by a periodic query for revocations, after checking that their
 * current token really fails.
 */
#include "server/game/SessionRevocation.h"

namespace server::game {

void SessionRevocation::tick() {
    const auto now = clock_.now();
    if (now < nextPoll_) return;
    nextPoll_ = now + std::chrono::duration_cast<platform::Seconds>(poll_);
    const std::int64_t wallNow = wallClock_();
    // `wallNow` is read before this query, so revocations written while it runs fall into the next
    // window. With `since_` at 60000 the search starts at 55000.
    const auto users = accounts_.revokedSince(since_ - kOverlapMs);
    since_ = wallNow;
    for (const std::int64_t user : users) {
        const std::string* token = sessions_.tokenOf(user);
        if (!token || accounts_.loginByToken(*token)) continue;
        const auto account = accounts_.byId(user);
        const bool deleted = account && account->deletedAt >= 0;
        if (sessions_.endSession(user, deleted ? "Your account has been deleted."
                                               : "You have been logged out. Please log in again."))
            signedOut_(user);
    }
}

}  // namespace server::game
