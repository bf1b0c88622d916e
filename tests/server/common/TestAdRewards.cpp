// The server's rules of the rewarded videos: the hourly ladder and its
// window, the low-coin offer, the time-left text and the reward names.

#include <gtest/gtest.h>

#include "server/common/AdRewards.h"

namespace {

using server::AdRewards;
using server::HourlyState;

// nextStep leaves the caller's state alone and returns the amount together with the state to keep,
// so each round has to carry step->second into the next call for the ladder to move on.
TEST(AdRewards, TheLadderPaysItsStepsInOrderThenRefusesUntilTheWindowEnds) {
    const AdRewards rules;
    HourlyState state;  // a fresh player: window start 0
    std::int64_t now = 1'700'000'000'000;
    for (server::Money expected : {20000, 25000, 30000, 35000}) {
        auto step = rules.nextStep(state, now);
        ASSERT_TRUE(step) << step.error();
        EXPECT_EQ(step->first, expected);
        state = step->second;
        now += 60'000;
    }
    // The window runs from the last step used, a minute ago.
    const auto refused = rules.nextStep(state, now);
    // The loop added 60'000 ms after the fourth step too, so one minute of a 30 minute window is
    // gone and 0:29:00 is left.
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("0:29:00"), std::string::npos) << refused.error();
}

TEST(AdRewards, TheWindowStartsOverOnlyWhenItHasRunOut) {
    const AdRewards rules;
    const HourlyState used{4, 1'000'000};
    struct Case {
        std::int64_t now;
        int used;
    };
    // The end of the window is exclusive: one millisecond before kWindowMs has passed all four
    // steps still count as used, and at exactly kWindowMs the count is back to 0.
    for (const Case c :
         {Case{1'000'000 + AdRewards::kWindowMs - 1, 4}, Case{1'000'000 + AdRewards::kWindowMs, 0},
          Case{1'000'000 + 10 * AdRewards::kWindowMs, 0}}) {
        EXPECT_EQ(rules.current(used, c.now).used, c.used) << c.now;
    }
}

TEST(AdRewards, TheLowCoinOfferIsTheNextHundredAboveTheShortfall) {
    struct Case {
        double chips;
        double offer;
    };
    // The offer lies strictly above the shortfall to 500: 499 chips lack 1 and get 100, 150.5 lack
    // 349.5 and get 400, but 200 lack exactly 300 and still get 400.
    for (const Case c : {Case{499, 100}, Case{0, 600}, Case{150.5, 400}, Case{120, 400},
                         Case{200, 400}, Case{499.5, 100}}) {
        const auto offer = AdRewards::lowCoinOffer(server::moneyFromUnits(c.chips));
        ASSERT_TRUE(offer) << c.chips;
        EXPECT_EQ(*offer, server::moneyFromUnits(c.offer)) << c.chips;
    }
    // With 500 chips or more there is no shortfall, and the result is empty instead of an offer of
    // zero.
    EXPECT_FALSE(AdRewards::lowCoinOffer(server::moneyFromUnits(500)));
    EXPECT_FALSE(AdRewards::lowCoinOffer(server::moneyFromUnits(9000)));
}

TEST(AdRewards, TimeLeftHasHoursAndMinutesWithoutLeadingZerosAndTwoDigitSeconds) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // Part seconds are cut off, not rounded: 1'799'999 ms is 1799 whole seconds, so 0:29:59.
    // Negative time reads as zero, and 3661 seconds split into 1 hour, 1 minute and 01.
    for (const Case c : {Case{1'745'000, "0:29:05"}, Case{1'799'999, "0:29:59"}, Case{0, "0:0:00"},
                         Case{-5, "0:0:00"}, Case{3'661'000, "1:1:01"}}) {
        EXPECT_EQ(AdRewards::timeLeftText(c.ms), c.text) << c.ms;
    }
}

TEST(AdRewards, OnlyTheSixRewardNamesAreKnown) {
    EXPECT_EQ(server::rewardName("Hourly Ad")->family, server::RewardFamily::Hourly);
    EXPECT_EQ(server::rewardName("Low Coin Ad Click")->kind, server::RewardKind::Click);
    EXPECT_EQ(server::rewardName("Double Daily")->family, server::RewardFamily::DoubleDaily);
    // Names match exactly: a different case or one trailing space makes a name unknown.
    for (const char* name : {"", "hourly ad", "Hourly Ad ", "Free Chips"})
        EXPECT_FALSE(server::rewardName(name)) << name;
}

}  // namespace
