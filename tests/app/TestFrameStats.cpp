#include <gtest/gtest.h>

#include "app/FrameStats.h"

TEST(FrameStats, PercentilesByNearestRank) {
    app::FrameStats stats(app::FrameStats::Clock::now());
    EXPECT_EQ(stats.percentile(0.5), 0);
    EXPECT_FALSE(stats.firstFrameSeconds());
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
