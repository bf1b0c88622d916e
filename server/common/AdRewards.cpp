/*
 * Turns reward texts into a family and kind, and works out what a rewarded ad pays from state that
 * the caller passes in. An hourly claim goes through `current`, which empties a window that has
 * run out, then `nextStep`, which returns both the amount and the new state for the caller to
 * store. The low-coin amount depends on the balance alone.
 */
#include "server/common/AdRewards.h"

#include <string>

namespace server {

std::optional<RewardName> rewardName(std::string_view name) {
    struct Entry {
        std::string_view text;
        RewardName name;
    };
    static constexpr Entry kNames[] = {
        {"Hourly Ad", {RewardFamily::Hourly, RewardKind::Reward}},
        {"Hourly Ad Click", {RewardFamily::Hourly, RewardKind::Click}},
        {"Low Coin Ad", {RewardFamily::LowCoin, RewardKind::Reward}},
        {"Low Coin Ad Click", {RewardFamily::LowCoin, RewardKind::Click}},
        {"Double Daily", {RewardFamily::DoubleDaily, RewardKind::Reward}},
        {"Double Daily Click", {RewardFamily::DoubleDaily, RewardKind::Click}},
    };
    for (const auto& e : kNames)
        if (e.text == name) return e.name;
    return std::nullopt;
}

HourlyState AdRewards::current(HourlyState stored, std::int64_t nowMs) const {
    // The window ends at exactly `kWindowMs`. The old start can stay, because `nextStep` replaces
    // it with its own time.
    if (nowMs - stored.windowStart >= kWindowMs) return {0, stored.windowStart};
    return stored;
}

platform::Result<std::pair<Money, HourlyState>> AdRewards::nextStep(HourlyState stored,
                                                                    std::int64_t nowMs) const {
    const HourlyState now = current(stored, nowMs);
    // A stored count below zero or past the ladder's end is refused here, so the index below stays
    // in range.
    if (now.used < 0 || static_cast<std::size_t>(now.used) >= ladder_.size())
        return platform::Error{"You have watched every free coins video for now. Come back in " +
                               timeLeftText(now.windowStart + kWindowMs - nowMs) + "."};
    // With the standard ladder, `used` = 1 pays 25000 and returns {2, nowMs}, so each step used
    // restarts the 30 minutes.
    return std::pair{ladder_[static_cast<std::size_t>(now.used)], HourlyState{now.used + 1, nowMs}};
}

platform::Result<Money> AdRewards::lowCoinOffer(Money chips) {
    if (chips >= kLowChips)
        return platform::Error{"This offer is only for players below 500 coins."};
    // In whole chips: the shortfall less its remainder below 100, plus 100.
    const std::int64_t shortfall = (kLowChips - chips) / 100;
    // A balance of 12345 leaves a shortfall of 376 whole chips: 376 - 76 + 100 = 400, returned as
    // 40000. An exact multiple still moves up, so a balance of 0 gives 600 chips.
    return (shortfall - shortfall % 100 + 100) * 100;
}

std::string AdRewards::timeLeftText(std::int64_t ms) {
    // Part seconds are dropped and a negative duration counts as zero: 65000 ms gives "0:1:05".
    const std::int64_t s = ms > 0 ? ms / 1000 : 0;
    const std::int64_t seconds = s % 60;
    return std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" +
           (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace server
