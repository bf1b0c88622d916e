/*
 * Tests coroutines that wait on a scheduler, driven by a frame loop on a fake clock. A sequence
 * runs at once up to its first wait, and later frames resume it when each wait is due. Its handle
 * owns the run, so cancelling, dropping or clearing it from a group ends the sequence at its
 * current wait and leaves no timer behind.
 */
#include "platform/core/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"

using namespace std::chrono_literals;
using platform::Scheduler;
using platform::Seconds;
using platform::Sequence;

namespace {

// The parameters are references kept across the waits, so the scheduler and the log must outlive
// the sequence.
Sequence steps(Scheduler& s, std::vector<std::string>& log) {
    log.push_back("start");
    co_await platform::wait(s, 0.5s);
    log.push_back("half");
    co_await platform::waitReal(s, 0.5s);
    log.push_back("end");
}

struct SequenceTest : ::testing::Test {
    platform::FakeClock clock{Seconds(0.01)};
    platform::FrameLoop loop{clock};
    std::vector<std::string> log;
};

}  // namespace

TEST_F(SequenceTest, RunsStepsAtTheirTimes) {
    Sequence seq = steps(loop.scheduler(), log);
    // No frame has run yet: "start" is logged by the call itself.
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    loop.advance(0.5s);
    EXPECT_EQ(log.back(), "half");
    loop.advance(0.5s);
    EXPECT_EQ(log.back(), "end");
    EXPECT_TRUE(seq.done());
}

TEST_F(SequenceTest, CancelStopsItWhereItWaits) {
    Sequence seq = steps(loop.scheduler(), log);
    loop.advance(0.5s);
    seq.cancel();
    loop.advance(2s);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "half"}));
    EXPECT_EQ(loop.scheduler().pendingCount(), 0u);
}

TEST_F(SequenceTest, DestroyingTheHandleCancels) {
    { Sequence seq = steps(loop.scheduler(), log); }
    loop.advance(2s);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

namespace {
// Cancels its own handle from inside, then keeps going to its next wait.
Sequence selfCancelling(Scheduler& s, Sequence& self, int& after) {
    co_await platform::wait(s, 0.1s);
    self.cancel();
    ++after;  // still runs: the frame lives until the next suspension
    co_await platform::wait(s, 0.1s);
    ++after;  // never runs
}
}  // namespace

TEST_F(SequenceTest, MayCancelItselfWhileRunning) {
    Sequence self;
    int after = 0;
    // The coroutine receives `self` while it is still empty. Its first wait returns control here,
    // so the assignment is finished before the body resumes and cancels through that reference.
    self = selfCancelling(loop.scheduler(), self, after);
    loop.advance(1s);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(loop.scheduler().pendingCount(), 0u);
}

TEST_F(SequenceTest, GroupCancelsEverything) {
    platform::SequenceGroup group;
    group.add(steps(loop.scheduler(), log));
    group.add(steps(loop.scheduler(), log));
    group.clear();
    loop.advance(2s);
    // Each `steps` call logged "start" before its handle reached the group; after `clear` neither
    // gets to "half".
    EXPECT_EQ(log, (std::vector<std::string>{"start", "start"}));
}
