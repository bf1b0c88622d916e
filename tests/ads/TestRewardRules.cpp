// What the rewarded-ad screens show: the free-coins button's time left and
// the low-coin offer for a shortfall.

#include <gtest/gtest.h>

#include "ads/AdIntroView.h"
#include "ads/RewardVideoOnLobbyView.h"

namespace LudoGame {
namespace {

TEST(RewardRules, TheTimeLeftShowsHoursAndMinutesWithoutLeadingZerosAndSecondsWithTwo) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1'799'000, "0:29:59"}, {1'745'000, "0:29:05"}, {999, "0:00:00"},
        {3'600'000, "1:00:00"}, {3'661'000, "1:01:01"}, {-5, "0:00:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(RewardVideoOnLobbyView::timeText(ms), text) << ms;
}

TEST(RewardRules, TheOfferIsTheNextMultipleOfAHundredAboveTheShortfall) {
    // Shortfalls to 500 chips: 499 chips, 0 chips, 150.5 chips, 120, 200.
    const std::pair<float, float> cases[] = {
        {1, 100}, {500, 600}, {349.5f, 400}, {380, 400}, {300, 400},
    };
    for (const auto& [shortfall, offer] : cases)
        EXPECT_EQ(AdIntroView::offerFor(shortfall), offer) << shortfall;
}

}  // namespace
}  // namespace LudoGame
