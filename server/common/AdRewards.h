#pragma once
// What a watched (or clicked) rewarded ad pays, decided by the server alone:
// the lobby's hourly ladder (200, 250, 300, 350 chips within a window of
// 30 minutes from the last step used), the low-coin offer (the next multiple
// of 100 above the shortfall to 500 chips, for a player below 500) and the
// doubled daily bonus (the step claimed today, once a day). A click on the
// ad pays twice the reward under the same family. Pure rules: the caller
// loads and stores the state (RewardClaims). Thread-safe.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"

namespace server {

enum class RewardFamily { Hourly, LowCoin, DoubleDaily };
enum class RewardKind { Reward, Click };

struct RewardName {
    RewardFamily family;
    RewardKind kind;
};

// "Hourly Ad", "Hourly Ad Click", "Low Coin Ad", "Low Coin Ad Click",
// "Double Daily", "Double Daily Click"; nothing for any other text.
std::optional<RewardName> rewardName(std::string_view name);

// The player's stored ladder state.
struct HourlyState {
    int used = 0;                  // steps used in the window
    std::int64_t windowStart = 0;  // when the last step was used (ms)
};

class AdRewards {
  public:
    static constexpr std::int64_t kWindowMs = 1'800'000;
    static constexpr Money kLowChips = 50000;  // 500 chips

    explicit AdRewards(std::vector<Money> ladder = {20000, 25000, 30000, 35000})
        : ladder_(std::move(ladder)) {}

    const std::vector<Money>& ladder() const { return ladder_; }

    // The state at `nowMs`: a window that has run out starts over.
    HourlyState current(HourlyState stored, std::int64_t nowMs) const;
    // The next step of the ladder and the state once it is used; refused
    // with the time left when every step of the window is used.
    platform::Result<std::pair<Money, HourlyState>> nextStep(HourlyState stored,
                                                             std::int64_t nowMs) const;
    // The low-coin offer for a balance; refused from 500 chips up.
    static platform::Result<Money> lowCoinOffer(Money chips);
    // "h:mm:ss" of a duration, hours and minutes without leading zeros.
    static std::string timeLeftText(std::int64_t ms);

  private:
    std::vector<Money> ladder_;
};

}  // namespace server
