/*
 * Polls for profile notices, timing each poll from the last one that ran, so that a late tick
 * causes no burst of catch-up polls.
 */
#include "server/game/ProfileRefresh.h"

namespace server::game {

void ProfileRefresh::tick() {
    const auto now = clock_.now();
    if (now < next_) return;
    next_ = now + std::chrono::duration_cast<platform::Seconds>(poll_);
    for (const std::int64_t user : notices_.take()) {
        if (users_.isOnline(user)) users_.sendProfile(user);
    }
}

}  // namespace server::game
