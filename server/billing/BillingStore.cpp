/*
 * Keeps the store's products and orders in one database, every call preparing its own statement on
 * the connection the store owns. An order starts from a product that is on sale, copies its price,
 * and stays open until its purchase token is consumed. `placeOrder` goes through `product`, so
 * both apply the same rule for what is sold. Call `open` first and `seedDefaults` before the first
 * order, or a new database has nothing to sell.
 */
#include "server/billing/BillingStore.h"

#include "server/common/SecureRandom.h"
#include "server/common/StoreProducts.h"

namespace server::billing {

namespace {

// Prices are whole hundredths, so 49.00 is stored as 4900. A NULL `consumed_at` marks an open
// purchase, and the UNIQUE token lets `consume` update by token alone.
const std::vector<const char*>& billingMigrations() {
    static const std::vector<const char*> steps = {
        R"sql(
CREATE TABLE products (
    package_name TEXT NOT NULL,
    product_id TEXT NOT NULL,
    title TEXT NOT NULL,
    price INTEGER NOT NULL,
    active INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (package_name, product_id)
);
CREATE TABLE orders (
    order_id TEXT PRIMARY KEY,
    package_name TEXT NOT NULL,
    product_id TEXT NOT NULL,
    price INTEGER NOT NULL,
    purchase_time INTEGER NOT NULL,
    purchase_token TEXT NOT NULL UNIQUE,
    consumed_at INTEGER
);
)sql",
    };
    return steps;
}

}  // namespace

platform::Result<std::unique_ptr<BillingStore>> BillingStore::open(const std::string& path,
                                                                   WallClock clock) {
    auto db = Database::open(path, billingMigrations());
    if (!db) return platform::Error{db.error()};
    // The constructor is private, so `std::make_unique` could not reach it.
    return std::unique_ptr<BillingStore>(new BillingStore(std::move(*db), std::move(clock)));
}

// Finds active products only. A statement that cannot be prepared also gives nullopt, so callers
// see it as a product that is not sold.
std::optional<Product> BillingStore::product(std::string_view packageName,
                                             std::string_view productId) {
    auto st = db_->prepare(
        "SELECT product_id, title, price FROM products WHERE package_name = ? AND product_id = ? "
        "AND active = 1");
    if (!st) return std::nullopt;
    st->bind(1, packageName).bind(2, productId);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    return Product{st->text(0), st->text(1), st->int64(2)};
}

platform::Result<Order> BillingStore::placeOrder(std::string_view packageName,
                                                 std::string_view productId) {
    const auto sold = product(packageName, productId);
    if (!sold) return platform::Error{"this product is not sold"};
    // The price is copied so that a later price change leaves this order alone. The clock is read
    // once, which gives the returned order and the stored row the same time.
    Order order{"LTS." + randomHex(8) + "-" + randomHex(8),
                std::string(packageName),
                sold->productId,
                sold->price,
                clock_(),
                randomHex(32),
                false};
    auto st = db_->prepare(
        "INSERT INTO orders (order_id, package_name, product_id, price, purchase_time, "
        "purchase_token) VALUES (?, ?, ?, ?, ?, ?)");
    if (!st || !st->bind(1, order.orderId)
                    .bind(2, order.packageName)
                    .bind(3, order.productId)
                    .bind(4, order.price)
                    .bind(5, order.purchaseTime)
                    .bind(6, order.purchaseToken)
                    .run())
        return platform::Error{"the order could not be stored"};
    return order;
}

// Reads before it writes, because the update alone could not tell an unknown token from one
// already consumed. Repeating a finished consume changes nothing and keeps the first
// `consumed_at`.
ConsumeOutcome BillingStore::consume(std::string_view packageName, std::string_view purchaseToken) {
    auto st = db_->prepare(
        "SELECT consumed_at IS NOT NULL FROM orders WHERE package_name = ? AND purchase_token = ?");
    if (!st) return ConsumeOutcome::Failed;
    st->bind(1, packageName).bind(2, purchaseToken);
    if (st->step() != Statement::Step::Row) return ConsumeOutcome::Unknown;
    if (st->int64(0) != 0) return ConsumeOutcome::AlreadyConsumed;
    // Ends the read before the same row is written.
    st->reset();
    auto up = db_->prepare("UPDATE orders SET consumed_at = ? WHERE purchase_token = ?");
    if (!up || !up->bind(1, clock_()).bind(2, purchaseToken).run()) return ConsumeOutcome::Failed;
    return ConsumeOutcome::Consumed;
}

// Column 6 is the NULL test on `consumed_at`, so callers learn whether the order is consumed but
// not when.
std::optional<Order> BillingStore::order(std::string_view orderId) {
    auto st = db_->prepare(
        "SELECT order_id, package_name, product_id, price, purchase_time, purchase_token, "
        "consumed_at IS NOT NULL FROM orders WHERE order_id = ?");
    if (!st) return std::nullopt;
    st->bind(1, orderId);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    return Order{st->text(0),  st->text(1), st->text(2),      st->int64(3),
                 st->int64(4), st->text(5), st->int64(6) != 0};
}

// Counts inactive products too, so an app whose products were all switched off does not get the
// defaults back.
void BillingStore::seedDefaults(std::string_view packageName) {
    auto count = db_->prepare("SELECT COUNT(*) FROM products WHERE package_name = ?");
    if (!count || count->bind(1, packageName).step() != Statement::Step::Row ||
        count->int64(0) != 0)
        return;
    count->reset();
    auto st = db_->prepare(
        "INSERT INTO products (package_name, product_id, title, price) VALUES (?, ?, ?, ?)");
    if (!st) return;
    // One statement serves the whole list with all four values bound anew; a failed insert does
    // not stop the others.
    for (const StoreProduct& p : kStoreProducts) {
        st->bind(1, packageName).bind(2, p.productId).bind(3, p.title).bind(4, p.price);
        (void)st->run();
    }
}

}  // namespace server::billing
