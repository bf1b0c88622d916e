/*
 * Tests timers by moving a fake clock and counting callbacks. The scheduler belongs to a frame
 * loop, so a timer fires in the first frame that reaches its due time, not at the exact moment. A
 * `Timer` handle owns its callback's future: cancelling or destroying it stops the call, which is
 * why the tests keep handles in named variables even when they don't read them.
 */
#include "platform/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"

using namespace std::chrono_literals;
using platform::FakeClock;
using platform::FrameLoop;
using platform::Seconds;
using platform::TimeKind;
using platform::Timer;

namespace {
// Member order matters: the loop is built on `clock`, and `scheduler` refers into `loop`. Each
// frame is 0.01 s, so the delays in the tests are whole numbers of frames.
struct LoopFixture : ::testing::Test {
    FakeClock clock{Seconds(0.01)};
    FrameLoop loop{clock};
    platform::Scheduler& scheduler = loop.scheduler();
};
}  // namespace

using SchedulerTest = LoopFixture;

TEST_F(SchedulerTest, OneShotRunsOnceWhenDue) {
    int calls = 0;
    auto t = scheduler.after(0.5s, [&] { ++calls; });
    loop.advance(0.49s);
    EXPECT_EQ(calls, 0);
    loop.advance(0.01s);
    EXPECT_EQ(calls, 1);
    loop.advance(1s);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.pending());
}

TEST_F(SchedulerTest, RepeatingRunsEveryInterval) {
    int calls = 0;
    auto t = scheduler.every(7s, [&] { ++calls; });
    loop.advance(6.99s);
    EXPECT_EQ(calls, 0);
    loop.advance(0.01s);
    EXPECT_EQ(calls, 1);
    // Time goes from 7 s to 21 s, passing the due times 14 and 21, so the count rises from 1 to 3.
    loop.advance(14s);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(t.pending());
}

TEST_F(SchedulerTest, CancelledAndDestroyedTimersNeverRun) {
    int calls = 0;
    auto cancelled = scheduler.after(0.1s, [&] { ++calls; });
    cancelled.cancel();
    {
        // The handle dies at the closing brace, before any frame runs, and that alone must remove
        // the timer.
        auto dropped = scheduler.after(0.1s, [&] { ++calls; });
    }
    loop.advance(1s);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(SchedulerTest, RepeatingTimerMayCancelItselfAndOthers) {
    int selfCalls = 0, otherCalls = 0;
    // Both handles are declared before the callbacks that capture them by reference. The repeating
    // timer fires at 0.1 s, cancels itself while its own callback is still running, and stops the
    // other one 0.1 s before it is due.
    Timer self, other;
    other = scheduler.after(0.2s, [&] { ++otherCalls; });
    self = scheduler.every(0.1s, [&] {
        ++selfCalls;
        self.cancel();
        other.cancel();
    });
    loop.advance(1s);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(SchedulerTest, SameFrameRunsInDueOrderThenSchedulingOrder) {
    std::vector<std::string> calls;
    auto late = scheduler.after(0.05s, [&] { calls.push_back("late"); });
    auto early = scheduler.after(0.02s, [&] { calls.push_back("early"); });
    auto tieA = scheduler.after(0.05s, [&] { calls.push_back("tieA"); });
    // One 0.1 s step makes all three timers due in the same tick; `advance` would split the time
    // into 0.01 s frames and hide the sorting. "early" is due at 0.02 s, and the tie at 0.05 s
    // goes to the timer scheduled first.
    clock.step(0.1s);
    loop.tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late", "tieA"}));
}

TEST_F(SchedulerTest, ZeroDelayScheduledByACallbackRunsNextFrame) {
    int inner = 0;
    // Lives outside the callback, because a handle local to it would cancel the inner timer on
    // return.
    Timer innerTimer;
    auto outer = scheduler.after(0s, [&] { innerTimer = scheduler.after(0s, [&] { ++inner; }); });
    loop.advanceFrames(1);
    EXPECT_EQ(inner, 0);
    loop.advanceFrames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, GameTimeFollowsTimeScaleRealTimeDoesNot) {
    int game = 0, real = 0;
    auto g = scheduler.after(
        1s, [&] { ++game; }, TimeKind::Game);
    auto r = scheduler.after(
        1s, [&] { ++real; }, TimeKind::Real);
    // At half speed, 1 s of real time is 0.5 s of game time, so the game timer needs the second
    // `advance` to reach its 1 s.
    loop.setTimeScale(0.5);
    loop.advance(1s);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    loop.advance(1s);
    EXPECT_EQ(game, 1);
    EXPECT_NEAR(loop.time().gameTime.count(), 1.0, 1e-9);
    EXPECT_NEAR(loop.time().realTime.count(), 2.0, 1e-9);
}

TEST_F(SchedulerTest, SixtyHertzFramesReachWholeSeconds) {
    FakeClock clock60;  // 1/60 s frames do not add up exactly
    FrameLoop loop60(clock60);
    int calls = 0;
    auto t = loop60.scheduler().after(2s, [&] { ++calls; });
    // 119 frames are about 1.983 s. Frame 120 must count as 2 s even if the summed frame times
    // fall a rounding error short.
    loop60.advanceFrames(119);
    EXPECT_EQ(calls, 0);
    loop60.advanceFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST(SchedulerLifetime, HandleMayOutliveScheduler) {
    Timer t;
    {
        platform::Scheduler scheduler;
        // The scheduler is destroyed with this timer still waiting; the handle must then report
        // nothing pending and accept a cancel.
        t = scheduler.after(1s, [] {});
    }
    EXPECT_FALSE(t.pending());
    t.cancel();
}
