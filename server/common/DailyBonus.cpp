/*
 * Builds the seven bonus steps and works out from the stored day and last claim whether a claim is
 * due.
 */
#include "server/common/DailyBonus.h"

#include <algorithm>

namespace server {

DailyBonus::DailyBonus(std::vector<Money> ladder) {
    // `stepFor` indexes up to the seventh step, so a ladder of another size is replaced whole.
    if (ladder.size() != 7) ladder = kStandardBonusLadder;
    for (int i = 0; i < 7; ++i)
        steps_.push_back(
            {i + 1, "Day " + std::to_string(i + 1), ladder[static_cast<std::size_t>(i)]});
}

// With stored day 3 claimed on day 100: day 100 gives {false, 3}, day 101 {true, 4}, day 102
// {true, 1}. A negative last claim means none yet.
BonusState DailyBonus::state(int storedDay, std::int64_t lastClaimDay, std::int64_t today) const {
    if (lastClaimDay >= 0 && lastClaimDay == today) return {false, std::max(storedDay, 1)};
    if (lastClaimDay >= 0 && lastClaimDay + 1 == today) return {true, std::max(storedDay, 0) + 1};
    return {true, 1};
}

const BonusStep& DailyBonus::stepFor(int day) const {
    return steps_[static_cast<std::size_t>(std::clamp(day, 1, 7) - 1)];
}

}  // namespace server
