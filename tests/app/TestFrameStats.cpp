/*
 * Checks the frame time statistics: percentiles over recorded frames, and the report's account of
 * how long the start took. Frames are fed in by hand, while the time to the first frame comes from
 * the real clock.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/FrameStats.h"

TEST(FrameStats, PercentilesByNearestRank) {
    app::FrameStats stats(app::FrameStats::Clock::now());
    EXPECT_EQ(stats.percentile(0.5), 0);
    EXPECT_FALSE(stats.firstFrameSeconds());
    // Fed from longest to shortest, so the result cannot depend on arrival order. With 100 samples
    // the 0.95 percentile is the 95th smallest, 95 ms, and 0.0 gives the smallest, 1 ms.
    for (int ms = 100; ms >= 1; --ms) stats.frameDrawn(std::chrono::milliseconds(ms));
    EXPECT_NEAR(stats.percentile(0.50), 0.050, 1e-9);
    EXPECT_NEAR(stats.percentile(0.95), 0.095, 1e-9);
    EXPECT_NEAR(stats.percentile(0.99), 0.099, 1e-9);
    EXPECT_NEAR(stats.percentile(1.0), 0.100, 1e-9);
    EXPECT_NEAR(stats.percentile(0.0), 0.001, 1e-9);
    EXPECT_TRUE(stats.firstFrameSeconds());

    const std::string report = stats.report();
    EXPECT_NE(report.find("p95 95.00 ms"), std::string::npos) << report;
    EXPECT_NE(report.find("peak memory"), std::string::npos);
    EXPECT_GT(app::FrameStats::peakMemoryKiB(), 0);
}

TEST(FrameStats, TheStartIsCountedFromTheProcessUnlessAnotherProgramRanInItFirst) {
    const auto main = app::FrameStats::Clock::now();
    app::FrameStats stats(main);
    stats.frameDrawn(std::chrono::milliseconds(5));
    const double first = *stats.firstFrameSeconds();
    const std::string direct = stats.report(0.040);
    char expected[80];
    // The time to the first frame differs from run to run, so the expected text is built from the
    // measured value plus the 40 ms before main.
    std::snprintf(expected, sizeof expected, "(%.0f ms after the process started",
                  (first + 0.040) * 1000.0);
    EXPECT_NE(direct.find(expected), std::string::npos) << direct;
    // Started through a script that built the app and then exec'd it.
    const std::string exec = stats.report(35.0);
    EXPECT_EQ(exec.find("after the process started"), std::string::npos) << exec;
    EXPECT_NE(exec.find("ran 35.0 s before main"), std::string::npos) << exec;
    EXPECT_EQ(stats.report(std::nullopt).find("process"), std::string::npos);
}
