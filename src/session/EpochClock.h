#pragma once
// Calendar time for the session: milliseconds since 1970-01-01 00:00 UTC.
//
// The frame loop's clocks are monotonic and start anywhere; cache validity,
// reward windows and the IST day need the calendar. `SystemEpochClock` reads
// the system's calendar clock; `FollowingEpochClock` is a fixed instant plus
// whatever a `platform::Clock` has advanced since it was made, so that a
// test drives calendar time with the FakeClock of its frame loop. Main
// thread only.

#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/core/Time.h"

namespace LudoGame {

class EpochClock {
  public:
    virtual ~EpochClock() = default;
    virtual std::int64_t nowMs() const = 0;
};

class SystemEpochClock final : public EpochClock {
  public:
    std::int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

class FollowingEpochClock final : public EpochClock {
  public:
    FollowingEpochClock(const platform::Clock& clock, std::int64_t startMs)
        : clock_(clock), startMs_(startMs), origin_(clock.now()) {}

    std::int64_t nowMs() const override {
        using namespace std::chrono;
        // Rounded: a fake clock stepping by 1/60 s accumulates binary fractions.
        return startMs_ + llround(duration<double, std::milli>(clock_.now() - origin_).count());
    }

  private:
    const platform::Clock& clock_;
    std::int64_t startMs_;
    platform::Seconds origin_;
};

}  // namespace LudoGame
