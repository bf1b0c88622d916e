#pragma once
// The orders of the payment page (`deposit_orders`): made for a person and
// an amount, then settled once by the bank step, confirmed or declined. A
// confirmed order credits the deposit through the ledger with the order's id
// as reference, and asks for a profile refresh, in the same transaction as
// the order's new state; confirming it again, or confirming a declined one,
// changes nothing. Only the person the order was made for can settle it,
// and only with the order's bank key (a secret of the bank step's page).
// Not thread-safe: one owner thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

enum class OrderStatus { Created, Paid, Declined };

struct DepositOrder {
    std::string id;  // also the ledger reference of its credit
    std::int64_t userId = 0;
    Money amount = 0;
    OrderStatus status = OrderStatus::Created;
    std::string bankKey;
    std::int64_t createdAt = 0;
};

// What settling did.
enum class Settled { Now, Before };

class DepositOrders {
  public:
    static constexpr std::string_view kDepositReason = "deposit";

    DepositOrders(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    platform::Result<DepositOrder> create(std::int64_t userId, Money amount);
    std::optional<DepositOrder> find(std::string_view id);
    // Confirms (`confirm` true) or declines the order of `userId` holding
    // `bankKey`. A settled order stays as it was: `Before` says so when the
    // same decision was made before; the opposite decision is an error.
    platform::Result<Settled> settle(std::string_view id, std::int64_t userId,
                                     std::string_view bankKey, bool confirm);

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server
