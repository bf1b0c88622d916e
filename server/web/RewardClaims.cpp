/*
 * Turns a verified ad token into one chip payment. A claim checks the reward name and the token
 * first, then opens a transaction in which the account, the earlier claims of the impression and
 * the player's reward state are read and written together. The first claim of an impression works
 * out a fresh base amount and uses up the player's allowance; the claim of the other kind reuses
 * that stored base. The claim row and the ledger change follow, and nothing counts until the
 * commit at the end.
 */
#include "server/web/RewardClaims.h"

#include "platform/core/Log.h"

namespace server::web {

namespace {

// The text goes into the ledger entry as its reason. The return after the switch covers a family
// value outside the listed cases.
const char* reasonOf(RewardFamily family) {
    switch (family) {
        case RewardFamily::Hourly:
            return "free coins video";
        case RewardFamily::LowCoin:
            return "low coins video";
        case RewardFamily::DoubleDaily:
            return "daily bonus doubled";
    }
    return "video reward";
}

RewardRefusal refused(int code, std::string message) {
    return {code, std::move(message)};
}

}  // namespace

RewardClaims::RewardClaims(Database& db, WallClock clock, HouseAdNetwork& network,
                           const DailyBonus& bonus, AdRewards rewards)
    : db_(db),
      clock_(clock),
      network_(network),
      bonus_(bonus),
      rewards_(std::move(rewards)),
      ledger_(db, clock),
      accounts_(db, clock, 1) {}

// Looks up one impression and one kind, so a reward and a click on the same impression are
// separate rows. The caller uses it twice: to reject a repeat of the same kind, and to find the
// base set by the other kind.
std::optional<RewardClaims::Claimed> RewardClaims::claimOf(std::string_view impressionId,
                                                           RewardKind kind) {
    auto st = db_.prepare(
        "SELECT user_id, family, base FROM ad_reward_claims WHERE impression_id = ? AND kind = ?");
    if (!st) return std::nullopt;
    st->bind(1, impressionId).bind(2, static_cast<int>(kind));
    if (st->step() != Statement::Step::Row) return std::nullopt;
    Claimed c{st->int64(0), static_cast<int>(st->int64(1)), st->int64(2)};
    st->reset();
    return c;
}

// Works out the base for the first claim of an impression and records that the allowance is used.
// It must run inside the caller's transaction: if a later step fails, the state written here has
// to vanish with the claim. An error carries either the storage text or a message for the player.
platform::Result<Money> RewardClaims::newBase(const Account& account, RewardFamily family,
                                              std::int64_t now) {
    auto st = db_.prepare(
        "SELECT hourly_used, hourly_window_start, double_day FROM ad_reward_state "
        "WHERE user_id = ?");
    if (!st) return platform::Error{kStorageUnavailable};
    st->bind(1, account.id);
    HourlyState hourly;
    // A player without a row starts from the default hourly state, and -1 stands for no doubled
    // day, since it lies before the epoch and cannot equal today.
    std::int64_t doubleDay = -1;
    if (st->step() == Statement::Step::Row) {
        hourly = {static_cast<int>(st->int64(0)), st->int64(1)};
        doubleDay = st->int64(2);
    }
    st->reset();

    Money base = 0;
    switch (family) {
        case RewardFamily::Hourly: {
            auto step = rewards_.nextStep(hourly, now);
            if (!step) return platform::Error{step.error()};
            base = step->first;
            // The step returns both the amount and the next state; the state is only kept here and
            // reaches the table in the upsert below.
            hourly = step->second;
            break;
        }
        case RewardFamily::LowCoin: {
            auto offer = AdRewards::lowCoinOffer(account.chips);
            if (!offer) return platform::Error{offer.error()};
            base = *offer;
            break;
        }
        case RewardFamily::DoubleDaily: {
            const std::int64_t today = DailyBonus::utcDay(now);
            // Doubling needs a bonus claimed on this same UTC day. After a claim late on day 100,
            // a request just past midnight sees day 101 and is refused.
            if (account.bonusLastClaim != today)
                return platform::Error{"Claim today's bonus first."};
            if (doubleDay == today)
                return platform::Error{"Today's bonus has already been doubled."};
            base = bonus_.stepFor(account.bonusDay).cash;
            doubleDay = today;
            break;
        }
    }
    // One upsert serves the three families, so it writes the whole row. Columns the family did not
    // touch get back the values read above, which is why the read must come first.
    auto up = db_.prepare(
        "INSERT INTO ad_reward_state (user_id, hourly_used, hourly_window_start, double_day) "
        "VALUES (?, ?, ?, ?) ON CONFLICT(user_id) DO UPDATE SET hourly_used = "
        "excluded.hourly_used, "
        "hourly_window_start = excluded.hourly_window_start, double_day = excluded.double_day");
    if (!up) return platform::Error{kStorageUnavailable};
    up->bind(1, account.id).bind(2, hourly.used).bind(3, hourly.windowStart).bind(4, doubleDay);
    if (!up->run()) return platform::Error{kStorageUnavailable};
    return base;
}

std::variant<RewardPaid, RewardRefusal> RewardClaims::claim(std::int64_t userId,
                                                            std::string_view name,
                                                            std::string_view adToken) {
    const auto reward = rewardName(name);
    if (!reward) return refused(400, "This reward is not known.");
    const auto token = network_.verify(adToken);
    // A click token cannot claim a plain reward, nor a completion token a click: the kind must
    // match before any storage is touched.
    const AdTokenKind wanted =
        reward->kind == RewardKind::Reward ? AdTokenKind::Completion : AdTokenKind::Click;
    if (!token || token->kind != wanted) return refused(400, "This video cannot be rewarded.");

    Transaction tx(db_);
    if (!tx.ok()) return refused(500, kStorageUnavailable);
    // Read inside the transaction: the balance and bonus state that decide.
    const auto account = accounts_.byId(userId);
    if (!account) return refused(500, kStorageUnavailable);
    const auto shown = network_.impression(token->impressionId);
    if (!shown || !HouseAdNetwork::rewardedFormat(shown->format))
        return refused(400, "This video cannot be rewarded.");
    // The same impression and kind is paid once; a repeat gets 409, apart from the 400 of an
    // invalid video.
    if (claimOf(token->impressionId, reward->kind))
        return refused(409, "This video has already been rewarded.");
    const std::int64_t now = clock_();
    const RewardKind other =
        reward->kind == RewardKind::Reward ? RewardKind::Click : RewardKind::Reward;
    Money base = 0;
    // The other kind was claimed first, in either order. The player and family must match that
    // claim, and its base is taken over without another call to newBase, so one impression uses up
    // one hourly step at most.
    if (const auto first = claimOf(token->impressionId, other)) {
        if (first->userId != account->id || first->family != static_cast<int>(reward->family))
            return refused(400, "This video cannot be rewarded.");
        base = first->base;
    } else {
        auto fresh = newBase(*account, reward->family, now);
        // The error text decides the code: the storage message means a server failure, anything
        // else is a rule the player has not met.
        if (!fresh) return refused(fresh.error() == kStorageUnavailable ? 500 : 400, fresh.error());
        base = *fresh;
    }
    // A click pays double the shared base. With a base of 50, the reward pays 50 and the click
    // 100, together 150, whichever comes first.
    const Money amount = reward->kind == RewardKind::Click ? 2 * base : base;
    auto row = db_.prepare(
        "INSERT INTO ad_reward_claims (impression_id, kind, user_id, family, base, amount, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!row) return refused(500, kStorageUnavailable);
    row->bind(1, token->impressionId).bind(2, static_cast<int>(reward->kind)).bind(3, account->id);
    row->bind(4, static_cast<int>(reward->family)).bind(5, base).bind(6, amount).bind(7, now);
    if (!row->run()) return refused(500, kStorageUnavailable);
    // The suffix keeps the two payments of one impression apart in the ledger: impression "a1"
    // gives "ad-a1-reward" and "ad-a1-click".
    const std::string reference =
        "ad-" + token->impressionId + (reward->kind == RewardKind::Click ? "-click" : "-reward");
    auto paid =
        ledger_.change(account->id, Wallet::Chips, amount, reasonOf(reward->family), reference);
    // The ledger's own error goes to the log only; the player sees the general storage message.
    if (!paid) {
        platform::Log::error("reward claim: " + paid.error());
        return refused(500, kStorageUnavailable);
    }
    if (!tx.commit()) return refused(500, kStorageUnavailable);
    return RewardPaid{amount, *paid};
}

}  // namespace server::web
