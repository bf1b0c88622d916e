#pragma once
// Tries per key (an account, an address), with a wait that grows: the first
// `freeTries` tries may come one after the other; from then on each try
// makes the key wait before the next, `firstWait`, then twice that, and so
// on up to `maxWait`. A key with no try for `forgetAfter` starts afresh. A try is counted when it
// begins, so that many tries at once cannot slip through before the first
// result; one that turns out well is refunded.
//
// It is not a lock: no wait exceeds `maxWait`, and what is waited for is
// the caller's choice. At most `maxKeys` keys are kept (past that the
// forgotten ones go first, then any). Time is the injected clock's, so
// tests step it. Not thread-safe: the game server's I/O thread owns it.

#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/core/Time.h"
#include "server/game/MatchSettings.h"

namespace server::game {

struct AttemptLimits {
    int freeTries = 5;
    Millis firstWait{1000};
    Millis maxWait{300000};
    Millis forgetAfter{900000};
};

class AttemptLimiter {
  public:
    AttemptLimiter(AttemptLimits limits, const platform::Clock& clock, std::size_t maxKeys = 20000);

    // How long `key` must wait before its next try; zero: it may try now.
    Millis wait(const std::string& key) const;
    // A try of `key` begins.
    void count(const std::string& key);
    // The try turned out well: it does not count.
    void refund(const std::string& key);
    std::size_t keys() const { return entries_.size(); }

  private:
    struct Entry {
        int tries = 0;
        platform::Seconds last{};
        platform::Seconds until{};     // no try before this
        platform::Seconds previous{};  // `until` before the last try, for its refund
    };
    bool forgotten(const Entry& entry, platform::Seconds now) const;
    void makeRoom(platform::Seconds now);

    AttemptLimits limits_;
    const platform::Clock& clock_;
    std::size_t maxKeys_;
    std::unordered_map<std::string, Entry> entries_;
};

// "N seconds" or, from two minutes on, "N minutes" (rounded up), for the
// refusals that tell how long to wait.
std::string waitText(Millis wait);

}  // namespace server::game
