#pragma once
// The reward claim of a watched or clicked rewarded ad: a token of the house
// ad network (a completion token for a reward, a click token for a click),
// spent once, pays what the server's rules say (AdRewards, the daily bonus
// step), whatever amount the app sent. The claim row, the player's reward
// state and the ledger row are one transaction, so a reward is paid once
// and never without its row. The two claims of one impression (reward and
// click) belong to one player and one family, and the second pays from the
// same step as the first.
//
// Not the transport; not thread-safe: the caller holds the lock of the
// database connection.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/AdRewards.h"
#include "server/common/DailyBonus.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/web/HouseAdNetwork.h"

namespace server::web {

struct RewardPaid {
    Money amount = 0;
    Money chips = 0;  // the balance after it
};

// A claim refused, with the reply's `code` and the player's message.
struct RewardRefusal {
    int code = 400;
    std::string message;
};

class RewardClaims {
  public:
    RewardClaims(Database& db, WallClock clock, HouseAdNetwork& network, const DailyBonus& bonus,
                 AdRewards rewards = AdRewards());

    // Pays the reward `name` for `adToken` to the player `userId`.
    std::variant<RewardPaid, RewardRefusal> claim(std::int64_t userId, std::string_view name,
                                                  std::string_view adToken);

  private:
    struct Claimed {
        std::int64_t userId = 0;
        int family = 0;
        Money base = 0;
    };
    std::optional<Claimed> claimOf(std::string_view impressionId, RewardKind kind);
    platform::Result<Money> newBase(const Account& account, RewardFamily family, std::int64_t now);

    Database& db_;
    WallClock clock_;
    HouseAdNetwork& network_;
    const DailyBonus& bonus_;
    AdRewards rewards_;
    Ledger ledger_;
    AccountStore accounts_;
};

}  // namespace server::web
