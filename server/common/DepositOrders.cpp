#include "server/common/DepositOrders.h"

#include "server/common/Ledger.h"
#include "server/common/ProfileNotices.h"
#include "server/common/SecureRandom.h"

namespace server {

namespace {

const char* statusText(OrderStatus status) {
    switch (status) {
        case OrderStatus::Created:
            return "created";
        case OrderStatus::Paid:
            return "paid";
        case OrderStatus::Declined:
            return "declined";
    }
    return "created";
}

OrderStatus statusFrom(const std::string& text) {
    if (text == "paid") return OrderStatus::Paid;
    if (text == "declined") return OrderStatus::Declined;
    return OrderStatus::Created;
}

// The same text in constant time, so that the key is not guessed by timing.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

platform::Result<DepositOrder> DepositOrders::create(std::int64_t userId, Money amount) {
    if (amount <= 0) return platform::Error{"The amount must be above zero."};
    DepositOrder order{"ord-" + randomHex(10), userId,        amount,
                       OrderStatus::Created,   randomHex(16), clock_()};
    auto st = db_.prepare(
        "INSERT INTO deposit_orders (id, user_id, amount, status, bank_key, created_at, "
        "updated_at) VALUES (?,?,?,?,?,?,?)");
    if (!st) return platform::Error{st.error()};
    st->bind(1, order.id).bind(2, userId).bind(3, amount).bind(4, statusText(order.status));
    st->bind(5, order.bankKey).bind(6, order.createdAt).bind(7, order.createdAt);
    if (!st->run()) return platform::Error{st->error()};
    return order;
}

std::optional<DepositOrder> DepositOrders::find(std::string_view id) {
    auto st = db_.prepare(
        "SELECT id, user_id, amount, status, bank_key, created_at FROM deposit_orders WHERE id = "
        "?");
    if (!st) return std::nullopt;
    st->bind(1, id);
    std::optional<DepositOrder> order;
    if (st->step() == Statement::Step::Row)
        order = DepositOrder{st->text(0), st->int64(1), st->int64(2), statusFrom(st->text(3)),
                             st->text(4), st->int64(5)};
    st->reset();
    return order;
}

platform::Result<Settled> DepositOrders::settle(std::string_view id, std::int64_t userId,
                                                std::string_view bankKey, bool confirm) {
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"The order cannot be settled now. Please try again."};
    const auto order = find(id);
    if (!order || order->userId != userId || !sameKey(order->bankKey, bankKey))
        return platform::Error{"This order is not yours."};
    const OrderStatus wanted = confirm ? OrderStatus::Paid : OrderStatus::Declined;
    if (order->status == wanted) return Settled::Before;
    if (order->status != OrderStatus::Created)
        return platform::Error{confirm ? "This payment was declined." : "This payment is paid."};
    auto st = db_.prepare(
        "UPDATE deposit_orders SET status = ?, updated_at = ? WHERE id = ? AND status = ?");
    if (!st) return platform::Error{st.error()};
    st->bind(1, statusText(wanted)).bind(2, clock_()).bind(3, id);
    st->bind(4, statusText(OrderStatus::Created));
    if (!st->run()) return platform::Error{st->error()};
    if (confirm) {
        // The order id is the reference: a credit that somehow exists
        // already is not made twice.
        Ledger ledger(db_, clock_);
        if (!ledger.hasEntry(userId, kDepositReason, id)) {
            if (auto credited =
                    ledger.change(userId, Wallet::Deposit, order->amount, kDepositReason, id);
                !credited)
                return platform::Error{"The payment could not be credited: " + credited.error()};
        }
        if (auto noted = ProfileNotices(db_, clock_).add(userId); !noted)
            return platform::Error{noted.error()};
    }
    if (!tx.commit()) return platform::Error{"The order cannot be settled now. Please try again."};
    return Settled::Now;
}

}  // namespace server
