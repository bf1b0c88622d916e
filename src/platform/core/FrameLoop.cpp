/*
 * Drives the frames: tick reads the clock once, fills the time_ snapshot and passes it to the
 * phase handlers and the scheduler in a fixed order. Handlers added through on are what tick
 * raises. The advance methods step a fake clock before each tick, so they need the FakeClock
 * constructor.
 */
#include "platform/core/FrameLoop.h"

#include <cassert>
#include <cmath>

namespace platform {

FrameLoop::FrameLoop(Clock& clock) : clock_(clock), start_(clock.now()), last_(start_) {}

// The cast selects the Clock& constructor; without it this one would delegate to itself.
FrameLoop::FrameLoop(FakeClock& clock) : FrameLoop(static_cast<Clock&>(clock)) {
    fake_ = &clock;
}

Subscription FrameLoop::on(FramePhase phase, std::function<void(const Time&)> handler) {
    return phases_[static_cast<int>(phase)].subscribe(std::move(handler));
}

void FrameLoop::tick() {
    const Seconds now = clock_.now();
    const Seconds real = now - last_;
    last_ = now;
    time_.unscaledDeltaTime = real;
    time_.deltaTime = real * timeScale_;
    time_.timeScale = timeScale_;
    time_.realTime = now - start_;
    time_.gameTime += time_.deltaTime;

    auto run = [this](FramePhase phase) { phases_[static_cast<int>(phase)].raise(time_); };
    run(FramePhase::Input);
    run(FramePhase::Update);
    scheduler_.run(time_);
    run(FramePhase::Timers);
    run(FramePhase::Tweens);
    mainQueue_.drain();
    run(FramePhase::Main);
    run(FramePhase::Draw);
    run(FramePhase::EndFrame);
    // Counted after the phases, so handlers of the first tick see 0.
    ++time_.frameCount;
}

int FrameLoop::advance(Seconds duration) {
    assert(fake_ && "advance needs a FakeClock");
    if (!fake_) return 0;
    // With frames of 1/60 s, 0.51 s is 30.6 frames and runs 31.
    const Seconds frame = fake_->frameLength();
    // Round to whole frames, tolerating floating-point noise in the duration.
    const int frames = static_cast<int>(std::ceil(duration / frame - 1e-9));
    advanceFrames(frames);
    return frames;
}

void FrameLoop::advanceFrames(int count) {
    assert(fake_ && "advanceFrames needs a FakeClock");
    if (!fake_) return;
    for (int i = 0; i < count; ++i) {
        fake_->step(fake_->frameLength());
        tick();
    }
}

}  // namespace platform
