/*
 * Checks and counts a try under one lock, so two threads asking for the same address cannot both
 * pass on one allowance.
 */
#include "server/web/AddressLimiter.h"

namespace server::web {

AddressLimiter::AddressLimiter(game::AttemptLimits limits, WallClock clock)
    : time_(std::move(clock)), limiter_(limits, time_) {}

game::Millis AddressLimiter::admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    const game::Millis wait = limiter_.wait(address);
    if (wait.count() == 0) limiter_.count(address);
    return wait;
}

}  // namespace server::web
