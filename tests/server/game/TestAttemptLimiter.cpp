// The growing waits of the limits on the fake clock: refunded tries, and
// the bound on the keys kept.

#include <gtest/gtest.h>

#include "server/game/AttemptLimiter.h"

namespace server::game {
namespace {

TEST(AttemptLimiter, TriesThatTurnOutWellNeverAddUp) {
    platform::FakeClock clock;
    AttemptLimiter limiter({2, Millis(1000), Millis(8000), Millis(60000)}, clock);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(limiter.wait("ana").count(), 0) << i;
        limiter.count("ana");
        limiter.refund("ana");
    }
    limiter.count("ana");
    limiter.count("ana");
    EXPECT_EQ(limiter.wait("ana"), Millis(1000));
    limiter.refund("ana");  // the second was fine after all
    EXPECT_EQ(limiter.wait("ana").count(), 0);
}

TEST(AttemptLimiter, KeepsAtMostItsKeysForgottenOnesFirst) {
    platform::FakeClock clock;
    AttemptLimiter limiter({0, Millis(1000), Millis(1000), Millis(10000)}, clock, 3);
    limiter.count("old");
    clock.step(platform::Seconds(10));
    for (const char* key : {"a", "b"}) limiter.count(key);
    EXPECT_EQ(limiter.keys(), 3u);
    limiter.count("c");  // "old" is forgotten and goes
    EXPECT_EQ(limiter.keys(), 3u);
    for (const char* key : {"a", "b", "c"}) EXPECT_EQ(limiter.wait(key), Millis(1000)) << key;
    limiter.count("d");  // none forgotten: one goes anyway
    EXPECT_EQ(limiter.keys(), 3u);
}

TEST(AttemptLimiter, TellsTheWaitInWholeSecondsOrMinutes) {
    EXPECT_EQ(waitText(Millis(1)), "1 second");
    EXPECT_EQ(waitText(Millis(1001)), "2 seconds");
    EXPECT_EQ(waitText(Millis(119000)), "119 seconds");
    EXPECT_EQ(waitText(Millis(120000)), "2 minutes");
    EXPECT_EQ(waitText(Millis(3600000)), "60 minutes");
}

}  // namespace
}  // namespace server::game
