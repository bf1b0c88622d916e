#pragma once
// The frame loop: one tick per frame, in a fixed order of phases.
//
//   Input     poll input and sockets, pump the game-server client
//   Update    component updates
//   Timers    the scheduler's due timers and sequences
//   Tweens    the tween engine
//   Main      work posted to the main queue by other threads
//   Draw      the renderer
//   EndFrame  deferred destruction
//
// Subsystems hook into a phase with `on(phase, handler)`; handlers of one
// phase run in subscription order. The loop owns the clock reading, the
// scheduler and the main queue. With a `FakeClock`, `advance(d)` steps frames
// of the clock's frame length until `d` has passed, which is how every timed
// behaviour is tested. Main thread only (except `mainQueue().post`).

#include <functional>

#include "platform/core/Event.h"
#include "platform/core/MainQueue.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace platform {

enum class FramePhase { Input, Update, Timers, Tweens, Main, Draw, EndFrame };

class FrameLoop {
  public:
    explicit FrameLoop(Clock& clock);
    // A loop driven by a fake clock; enables `advance`.
    explicit FrameLoop(FakeClock& clock);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    Subscription on(FramePhase phase, std::function<void(const Time&)> handler);

    // Runs one frame at the clock's current time.
    void tick();
    // Fake clock only: steps the clock by its frame length and ticks, until at
    // least `duration` of real time has passed. Returns the frames run.
    int advance(Seconds duration);
    // Fake clock only: `count` frames.
    void advanceFrames(int count);

    const Time& time() const { return time_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double timeScale() const { return timeScale_; }

    Scheduler& scheduler() { return scheduler_; }
    MainQueue& mainQueue() { return mainQueue_; }

  private:
    static constexpr int kPhases = 7;
    Clock& clock_;
    FakeClock* fake_ = nullptr;
    Seconds start_;
    Seconds last_;
    double timeScale_ = 1.0;
    Time time_;
    Scheduler scheduler_;
    MainQueue mainQueue_;
    Event<const Time&> phases_[kPhases];
};

}  // namespace platform
