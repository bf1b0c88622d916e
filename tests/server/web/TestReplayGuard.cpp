#include <gtest/gtest.h>

#include <string>

#include "server/web/ReplayGuard.h"

namespace server::web {
namespace {

using Verdict = ReplayGuard::Verdict;

constexpr std::int64_t kNow = 1'798'000'000'000;
constexpr std::int64_t kWindow = 15 * 60 * 1000;

// A signature-like hex text that differs from others of other numbers in its
// first 128 bits.
std::string signature(int n) {
    char text[65];
    std::snprintf(text, sizeof text, "%032x%032x", n, 7);
    return text;
}

TEST(ReplayGuard, TimesOutsideTheWindowEitherWayAreRefused) {
    ReplayGuard guard(kWindow, 100);
    struct Case {
        std::int64_t sentMs;
        Verdict verdict;
    };
    const Case cases[] = {
        {kNow, Verdict::Fresh},
        {kNow - kWindow, Verdict::Fresh},
        {kNow + kWindow, Verdict::Fresh},
        {kNow - kWindow - 1, Verdict::OutsideWindow},
        {kNow + kWindow + 1, Verdict::OutsideWindow},
        {978'307'200'000, Verdict::OutsideWindow},  // 2001
        {0, Verdict::OutsideWindow},
    };
    int n = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(guard.checkTime(c.sentMs, kNow), c.verdict) << c.sentMs;
        EXPECT_EQ(guard.admit(signature(++n), c.sentMs, kNow), c.verdict) << c.sentMs;
    }
}

TEST(ReplayGuard, ASignatureIsAcceptedOnceWithinTheWindow) {
    ReplayGuard guard(kWindow, 100);
    EXPECT_EQ(guard.admit(signature(1), kNow, kNow), Verdict::Fresh);
    EXPECT_EQ(guard.admit(signature(1), kNow, kNow + 1000), Verdict::Repeated);
    EXPECT_EQ(guard.admit(signature(2), kNow, kNow + 1000), Verdict::Fresh);
    // Once its time has left the window it is refused for that, and the
    // next fresh request forgets it.
    const std::int64_t later = kNow + kWindow + 1;
    EXPECT_EQ(guard.admit(signature(1), kNow, later), Verdict::OutsideWindow);
    EXPECT_EQ(guard.admit(signature(3), later, later), Verdict::Fresh);
    EXPECT_EQ(guard.remembered(), 1u);
}

TEST(ReplayGuard, AFullMemoryNarrowsTheWindowAndNeverLetsAReplayThrough) {
    ReplayGuard guard(kWindow, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(guard.admit(signature(i), kNow - 3000 + i * 1000, kNow), Verdict::Fresh);
    }
    // A fourth pushes out the oldest (sent at kNow - 3000) ...
    EXPECT_EQ(guard.admit(signature(3), kNow, kNow), Verdict::Fresh);
    EXPECT_EQ(guard.remembered(), 3u);
    // ... whose replay is still refused, as is anything no newer than it.
    EXPECT_EQ(guard.admit(signature(0), kNow - 3000, kNow), Verdict::OutsideWindow);
    EXPECT_EQ(guard.admit(signature(9), kNow - 3500, kNow), Verdict::OutsideWindow);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(guard.admit(signature(i), kNow - 3000 + i * 1000, kNow), Verdict::Repeated) << i;
    }
    // Newer requests still pass; one older than all remembered cannot.
    EXPECT_EQ(guard.admit(signature(10), kNow + 500, kNow), Verdict::Fresh);
    EXPECT_EQ(guard.admit(signature(11), kNow - 1500, kNow), Verdict::OutsideWindow);
    EXPECT_EQ(guard.remembered(), 3u);
}

}  // namespace
}  // namespace server::web
