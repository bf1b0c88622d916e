/*
 * Steps a frame loop by hand on a fake clock, so order and frame counts can be checked exactly
 * without real waiting. Phase handlers, a timer and posted work write into one list, which shows
 * where the scheduler and the main queue run among the phases. The queue is also tested alone,
 * filled from a second thread and from inside its own drain.
 */
#include "platform/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::FramePhase;
using platform::Seconds;

TEST(FrameLoop, PhasesRunInOrderEachFrame) {
    platform::FakeClock clock;
    platform::FrameLoop loop(clock);
    std::vector<std::string> order;
    // The handlers are added in a different order from the phases, so a loop that ran them as
    // registered would put "draw" first and fail.
    auto draw = loop.on(FramePhase::Draw, [&](const auto&) { order.push_back("draw"); });
    auto input = loop.on(FramePhase::Input, [&](const auto&) { order.push_back("input"); });
    auto update = loop.on(FramePhase::Update, [&](const auto&) { order.push_back("update"); });
    auto tweens = loop.on(FramePhase::Tweens, [&](const auto&) { order.push_back("tweens"); });
    auto end = loop.on(FramePhase::EndFrame, [&](const auto&) { order.push_back("end"); });
    auto timer = loop.scheduler().after(0s, [&] { order.push_back("timer"); });
    loop.mainQueue().post([&] { order.push_back("main"); });
    loop.advanceFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "timer", "tweens", "main", "draw",
                                               "end"}));
}

TEST(FrameLoop, AdvanceStepsWholeFrames) {
    platform::FakeClock clock(Seconds(0.1));
    platform::FrameLoop loop(clock);
    // In double arithmetic 0.7 / 0.1 comes out just below 7, so a count that simply truncated
    // would give 6.
    EXPECT_EQ(loop.advance(0.7s), 7);
    EXPECT_EQ(loop.time().frameCount, 7u);
    EXPECT_NEAR(loop.time().deltaTime.count(), 0.1, 1e-12);
    EXPECT_EQ(loop.advance(0.05s), 1);  // a partial frame is a whole frame
}

TEST(MainQueue, WorkFromOtherThreadsRunsOnDrainInOrder) {
    platform::MainQueue queue;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) queue.post([&seen, i] { seen.push_back(i); });
    });
    // Joining first means all 100 items are posted before the drain, and `seen` is touched by this
    // thread alone.
    worker.join();
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(queue.drain(), 100u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(queue.empty());
}

TEST(MainQueue, WorkPostedWhileDrainingWaitsForNextDrain) {
    platform::MainQueue queue;
    int inner = 0;
    queue.post([&] { queue.post([&] { ++inner; }); });
    // A drain that looped until the queue was empty would already run the inner item here.
    queue.drain();
    EXPECT_EQ(inner, 0);
    queue.drain();
    EXPECT_EQ(inner, 1);
}
