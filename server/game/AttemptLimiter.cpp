/*
 * Slows down repeated tries per key: count() records a try and sets the time until which the key
 * must wait, wait() tells what is left of it, and refund() takes a try back. Callers ask wait()
 * before they count, since count() itself refuses nothing. A key without tries for forgetAfter
 * starts again from zero.
 */
#include "server/game/AttemptLimiter.h"

#include <algorithm>

namespace server::game {

namespace {

platform::Seconds seconds(Millis ms) {
    return std::chrono::duration_cast<platform::Seconds>(ms);
}

}  // namespace

AttemptLimiter::AttemptLimiter(AttemptLimits limits, const platform::Clock& clock,
                               std::size_t maxKeys)
    : limits_(limits), clock_(clock), maxKeys_(std::max<std::size_t>(maxKeys, 1)) {}

bool AttemptLimiter::forgotten(const Entry& entry, platform::Seconds now) const {
    return now - entry.last >= seconds(limits_.forgetAfter);
}

Millis AttemptLimiter::wait(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return Millis(0);
    const auto now = clock_.now();
    if (forgotten(it->second, now) || now >= it->second.until) return Millis(0);
    // Rounded up, so that a wait of 0.4 ms is not told as none.
    return std::chrono::ceil<Millis>(it->second.until - now);
}

void AttemptLimiter::count(const std::string& key) {
    const auto now = clock_.now();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        makeRoom(now);
        it = entries_.emplace(key, Entry{}).first;
    }
    Entry& entry = it->second;
    if (forgotten(entry, now)) entry = Entry{};
    ++entry.tries;
    entry.last = now;
    entry.previous = entry.until;
    // The tries past the free ones wait firstWait, 2 firstWait, 4 ... each.
    const int over = entry.tries - limits_.freeTries;
    // With 5 free tries and a firstWait of 1 s, the fifth try gives over = 0 and a wait of 1 s,
    // the eighth over = 3 and 8 s, up to maxWait.
    if (over < 0) return;
    Millis waitFor = limits_.maxWait;
    // The bound keeps the shift within an int.
    if (over < 30) waitFor = std::min<Millis>(limits_.maxWait, limits_.firstWait * (1 << over));
    entry.until = now + seconds(waitFor);
}

void AttemptLimiter::refund(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Entry& entry = it->second;
    if (entry.tries > 0) --entry.tries;
    // Brings back the wait that stood before the latest count().
    entry.until = entry.previous;
}

void AttemptLimiter::makeRoom(platform::Seconds now) {
    if (entries_.size() < maxKeys_) return;
    for (auto it = entries_.begin(); it != entries_.end();)
        it = forgotten(it->second, now) ? entries_.erase(it) : std::next(it);
    // With no forgotten entry to drop, an arbitrary key loses its count, so that the map stays
    // within maxKeys_.
    if (entries_.size() >= maxKeys_) entries_.erase(entries_.begin());
}

std::string waitText(Millis wait) {
    // Rounded up at both units: 1500 ms reads "2 seconds", 119 s "119 seconds" and 121 s "3
    // minutes".
    const long long secondsLeft = std::max<long long>(1, (wait.count() + 999) / 1000);
    if (secondsLeft == 1) return "1 second";
    if (secondsLeft < 120) return std::to_string(secondsLeft) + " seconds";
    return std::to_string((secondsLeft + 59) / 60) + " minutes";
}

}  // namespace server::game
