#pragma once
// Clocks and the per-frame time snapshot.
//
// `Clock` is where the frame loop reads real time from: `SystemClock` in the
// app, `FakeClock` in tests (time moves only when the test steps it, so timed
// behaviour is tested without sleeping). `Time` is the snapshot the frame loop
// hands to everything it ticks: game time advances by real time multiplied by
// the global time scale, real time is never scaled. Main thread only.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

using Seconds = std::chrono::duration<double>;

class Clock {
  public:
    virtual ~Clock() = default;
    // Monotonic real time since an arbitrary origin.
    virtual Seconds now() const = 0;
};

class SystemClock final : public Clock {
  public:
    Seconds now() const override;
};

// A clock that moves only when told. `frameLength` is the step that
// FrameLoop::advance uses for each simulated frame. One thread steps it;
// others may read it meanwhile (a server under test on its own thread).
class FakeClock final : public Clock {
  public:
    explicit FakeClock(Seconds frameLength = Seconds(1.0 / 60.0)) : frameLength_(frameLength) {}

    Seconds now() const override { return Seconds(now_.load(std::memory_order_acquire)); }
    void step(Seconds by) {
        now_.store(now_.load(std::memory_order_relaxed) + by.count(), std::memory_order_release);
    }
    Seconds frameLength() const { return frameLength_; }
    void setFrameLength(Seconds length) { frameLength_ = length; }

  private:
    std::atomic<double> now_{0};
    Seconds frameLength_;
};

struct Time {
    Seconds gameTime{0};           // scaled, since the loop started
    Seconds realTime{0};           // unscaled, since the loop started
    Seconds deltaTime{0};          // scaled length of the current frame
    Seconds unscaledDeltaTime{0};  // real length of the current frame
    double timeScale = 1.0;
    std::uint64_t frameCount = 0;  // frames completed before this one
};

}  // namespace platform
