/*
 * Lists the active shop packs and turns a store receipt into chips or diamonds. Crediting first
 * matches the receipt to a pack and its price, then records the receipt, changes the ledger and
 * leaves a profile notice inside one transaction. Seeding fills an empty pack table from the
 * built-in products.
 */
#include "server/web/ShopStore.h"

#include "server/common/Ledger.h"
#include "server/common/ProfileNotices.h"

namespace server::web {

namespace {

// The order is a contract with readPack, which reads the columns by position; change both
// together.
constexpr const char* kPackColumns = "id, kind, platform, product_id, amount, price, mrp";

ShopPack readPack(const Statement& st) {
    return {st.int64(0), static_cast<PackKind>(st.int64(1)),
            st.text(2),  st.text(3),
            st.int64(4), st.int64(5),
            st.int64(6)};
}

// Called inside the crediting transaction, so the answer and the insert that follows belong to the
// same unit of work.
bool receiptKnown(Database& db, std::string_view orderId) {
    auto st = db.prepare("SELECT 1 FROM store_receipts WHERE order_id = ?");
    return st && st->bind(1, orderId).step() == Statement::Step::Row;
}

}  // namespace

std::vector<ShopPack> ShopStore::packs(std::string_view platform) {
    std::vector<ShopPack> list;
    auto st = db_.prepare(std::string("SELECT ") + kPackColumns +
                          " FROM shop_packs WHERE platform = ? AND active = 1 "
                          "ORDER BY kind, price, id");
    if (!st) return list;
    st->bind(1, platform);
    while (st->step() == Statement::Step::Row) list.push_back(readPack(*st));
    return list;
}

std::optional<ShopPack> ShopStore::pack(PackKind kind, std::string_view platform,
                                        std::string_view productId) {
    auto st = db_.prepare(std::string("SELECT ") + kPackColumns +
                          " FROM shop_packs WHERE kind = ? AND platform = ? AND product_id = ? "
                          "AND active = 1");
    if (!st) return std::nullopt;
    st->bind(1, static_cast<int>(kind)).bind(2, platform).bind(3, productId);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    return readPack(*st);
}

// The outcome starts as Failed, so each plain early return below reports a storage failure without
// setting anything. The pack is filled in once found, even when the credit is then refused.
Credit ShopStore::credit(std::int64_t userId, PackKind kind, std::string_view platform,
                         const StoreReceipt& receipt) {
    Credit result;
    const auto found = pack(kind, platform, receipt.productId);
    if (!found) {
        result.outcome = CreditOutcome::UnknownPack;
        return result;
    }
    result.pack = *found;
    // The receipt must show the exact price now listed. A pack listed at 9900 with a receipt of
    // 9800 is refused before the transaction opens.
    if (receipt.price != found->price) {
        result.outcome = CreditOutcome::PriceDiffers;
        return result;
    }
    Transaction tx(db_);
    if (!tx.ok()) return result;
    if (receiptKnown(db_, receipt.orderId)) {
        result.outcome = CreditOutcome::AlreadyCredited;
        return result;
    }
    const std::int64_t now = clock_();
    auto row = db_.prepare(
        "INSERT INTO store_receipts (order_id, user_id, pack_id, product_id, price, "
        "purchase_time, credited_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!row || !row->bind(1, receipt.orderId)
                     .bind(2, userId)
                     .bind(3, found->id)
                     .bind(4, receipt.productId)
                     .bind(5, receipt.price)
                     .bind(6, receipt.purchaseTime)
                     .bind(7, now)
                     .run())
        return result;
    // The pack's kind picks the wallet; whatever is not chips is paid as diamonds.
    const Wallet wallet = kind == PackKind::Chips ? Wallet::Chips : Wallet::Diamond;
    auto balance =
        Ledger(db_, clock_)
            .change(userId, wallet, found->amount, "store purchase", "order:" + receipt.orderId);
    // The order matters: the notice is added only after the ledger change succeeded, and the
    // commit comes last. If any of the three fails, the outcome stays Failed and no balance is
    // reported.
    if (!balance || !ProfileNotices(db_, clock_).add(userId) || !tx.commit()) return result;
    result.outcome = CreditOutcome::Credited;
    result.balance = *balance;
    return result;
}

// Any row at all, even an inactive one, stops the seeding, so packs edited or switched off later
// are not put back at the next start.
void ShopStore::seedDefaults() {
    auto count = db_.prepare("SELECT COUNT(*) FROM shop_packs");
    if (!count || count->step() != Statement::Step::Row || count->int64(0) != 0) return;
    count->reset();
    auto st = db_.prepare(
        "INSERT INTO shop_packs (kind, platform, product_id, amount, price, mrp) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    if (!st) return;
    // Each product is inserted once per platform, with one prepared statement bound anew for each
    // row.
    for (const std::string_view platform : kStorePlatforms) {
        for (const StoreProduct& p : kStoreProducts) {
            st->bind(1, static_cast<int>(p.kind)).bind(2, platform).bind(3, p.productId);
            st->bind(4, p.amount).bind(5, p.price).bind(6, p.mrp);
            (void)st->run();
        }
    }
}

}  // namespace server::web
