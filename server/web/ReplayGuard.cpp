/*
 * Admits a request once, by its time and signature. `admit` checks the window, drops remembered
 * entries that have left it, applies the floor left by earlier evictions, and only then looks for
 * a repeat. The set and the floor change together under one mutex.
 */
#include "server/web/ReplayGuard.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace server::web {

namespace {

// Takes up to 16 digits, which fill the 64 bits. Empty text, or text that does not start with a
// hex digit, gives 0.
std::uint64_t hexWord(std::string_view text) {
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

}  // namespace

ReplayGuard::ReplayGuard(std::int64_t windowMs, std::size_t capacity)
    : windowMs_(windowMs),
      capacity_(std::max<std::size_t>(capacity, 1)),
      floorMs_(std::numeric_limits<std::int64_t>::min()) {}

ReplayGuard::Verdict ReplayGuard::checkTime(std::int64_t requestMs, std::int64_t nowMs) const {
    const std::int64_t distance = requestMs > nowMs ? requestMs - nowMs : nowMs - requestMs;
    return distance <= windowMs_ ? Verdict::Fresh : Verdict::OutsideWindow;
}

ReplayGuard::Verdict ReplayGuard::admit(std::string_view signature, std::int64_t requestMs,
                                        std::int64_t nowMs) {
    if (checkTime(requestMs, nowMs) != Verdict::Fresh) return Verdict::OutsideWindow;
    const Key key{requestMs, hexWord(signature.substr(0, 16)),
                  hexWord(signature.substr(std::min<std::size_t>(16, signature.size()), 16))};
    std::lock_guard lock(mutex_);
    // What has left the window is refused by its time anyway.
    const auto stale = seen_.lower_bound(Key{nowMs - windowMs_, 0, 0});
    // An entry exactly at the edge stays, as `checkTime` still admits that time: with a window of
    // 1000 and now at 5000, 4000 is kept and 3999 goes.
    seen_.erase(seen_.begin(), stale);
    if (requestMs <= floorMs_) return Verdict::OutsideWindow;
    if (!seen_.insert(key).second) return Verdict::Repeated;
    if (seen_.size() > capacity_) {
        // With a capacity of 2 and times 100 and 200 held, a request at 300 evicts 100, and from
        // then on times up to 100 are refused.
        floorMs_ = std::get<0>(*seen_.begin());
        seen_.erase(seen_.begin());
        // Requests as old as the forgotten one can no longer be told apart.
        if (requestMs <= floorMs_) {
            seen_.erase(key);
            return Verdict::OutsideWindow;
        }
    }
    return Verdict::Fresh;
}

std::size_t ReplayGuard::remembered() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
}

}  // namespace server::web
