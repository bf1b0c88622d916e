#pragma once
// The billing stand-in's own records, in a database file of its own (the
// store is another party than the game's backend): the products it sells
// for each app, with their prices, and every order, with the token that
// finishes (consumes) it. Every outside value is bound to a prepared
// statement. Not thread-safe: one owner at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server::billing {

struct Product {
    std::string productId;
    std::string title;
    Money price = 0;  // rupees, hundredths
};

struct Order {
    std::string orderId;
    std::string packageName;
    std::string productId;
    Money price = 0;
    std::int64_t purchaseTime = 0;
    std::string purchaseToken;
    bool consumed = false;
};

enum class ConsumeOutcome { Consumed, AlreadyConsumed, Unknown, Failed };

class BillingStore {
  public:
    static platform::Result<std::unique_ptr<BillingStore>> open(const std::string& path,
                                                                WallClock clock);

    std::optional<Product> product(std::string_view packageName, std::string_view productId);
    // A new order for the product at its price now; nothing when it is not sold.
    platform::Result<Order> placeOrder(std::string_view packageName, std::string_view productId);
    ConsumeOutcome consume(std::string_view packageName, std::string_view purchaseToken);
    std::optional<Order> order(std::string_view orderId);

    // The standard products (StoreProducts.h) for `packageName`, when the
    // store sells nothing yet.
    void seedDefaults(std::string_view packageName);

  private:
    BillingStore(std::unique_ptr<Database> db, WallClock clock)
        : db_(std::move(db)), clock_(std::move(clock)) {}

    std::unique_ptr<Database> db_;
    WallClock clock_;
};

}  // namespace server::billing
