#pragma once
// The seven-day bonus ladder. A player may claim once per UTC day; claiming
// on the day after the last claim moves one step up, a longer gap starts over
// at day 1. Days beyond 7 keep counting and pay the seventh step. Pure rules:
// the caller loads and stores the state (`Account::bonusDay`,
// `Account::bonusLastClaim`). Thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "server/common/AccountStore.h"

namespace server {

// The steps both servers pay: the game server's claim and the web server's
// doubling of it.
inline const std::vector<Money> kStandardBonusLadder{10000, 20000, 30000, 40000,
                                                     50000, 75000, 100000};

struct BonusStep {
    int id = 0;        // 1..7
    std::string name;  // "Day 1" .. "Day 7"
    Money cash = 0;
};

struct BonusState {
    bool due = false;  // a claim is possible today
    int day = 1;       // the day to claim (when due) or claimed today
};

class DailyBonus {
  public:
    explicit DailyBonus(std::vector<Money> ladder);

    const std::vector<BonusStep>& steps() const { return steps_; }
    BonusState state(int storedDay, std::int64_t lastClaimDay, std::int64_t today) const;
    // The step that `day` pays (day 7 and beyond pay the last one).
    const BonusStep& stepFor(int day) const;

    static std::int64_t utcDay(std::int64_t millis) { return millis / 86'400'000; }

  private:
    std::vector<BonusStep> steps_;
};

}  // namespace server
