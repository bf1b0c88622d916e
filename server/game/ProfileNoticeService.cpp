/*
 * Takes the users waiting in notices_ at most once per poll_ and sends those online a fresh
 * profile.
 */
#include "server/game/ProfileNoticeService.h"

namespace server::game {

void ProfileNoticeService::tick() {
    const auto now = clock_.now();
    if (now < nextPoll_) return;
    nextPoll_ = now + std::chrono::duration_cast<platform::Seconds>(poll_);
    for (const std::int64_t user : notices_.take()) {
        if (users_.isOnline(user)) users_.sendProfile(user);
    }
}

}  // namespace server::game
