#pragma once
// Tries per client address of one kind of web request, with the growing
// wait of `game::AttemptLimiter`, timed by the web server's wall clock (so
// that tests step it). It never locks anyone out: no wait exceeds the
// limits' `maxWait`. Thread-safe: every I/O thread asks it.

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/core/Time.h"
#include "server/common/AccountStore.h"
#include "server/game/AttemptLimiter.h"

namespace server::web {

class AddressLimiter {
  public:
    AddressLimiter(game::AttemptLimits limits, WallClock clock);

    // Zero: the try of `address` is counted and may go ahead; else how long
    // the address must wait first (that refused try is not counted).
    game::Millis admit(const std::string& address);

  private:
    // Seconds since the limiter began: whole steps of the clock stay exact.
    class WallTime final : public platform::Clock {
      public:
        explicit WallTime(WallClock clock) : clock_(std::move(clock)), originMs_(clock_()) {}
        platform::Seconds now() const override {
            return platform::Seconds(static_cast<double>(clock_() - originMs_) / 1000.0);
        }

      private:
        WallClock clock_;
        std::int64_t originMs_;
    };

    WallTime time_;
    std::mutex mutex_;
    game::AttemptLimiter limiter_;
};

}  // namespace server::web
