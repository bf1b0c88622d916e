/*
 * Serves the web server's shop, promotion, leaderboard, push-token and install-report calls from
 * the shared database, preparing a fresh statement in each call. Reads return an empty list, no
 * item or zero when the statement cannot be prepared, while writes return the database's error. A
 * purchase looks up the active item, checks what the player still owns, charges the ledger, then
 * stores the purchase row, in that order. The one injected clock both stamps expiry times and
 * decides later whether they have passed.
 */
#include "server/web/WebStore.h"

#include "server/common/Ledger.h"

namespace server::web {

namespace {

// The order matters: readItem takes these columns by position, and the join in purchased repeats
// the same order by hand. A new or moved column has to change in all three places.
constexpr const char* kItemColumns =
    "id, type, pay_type, name, amount, prefab_id, image, expire_days, min_version, max_version";
// Milliseconds in a day. Being 64-bit, it also widens the product with the int day count: 30 days
// is 2,592,000,000 ms, more than a 32-bit int can hold.
constexpr std::int64_t kDayMs = 86'400'000;

// Reads ten consecutive columns starting at `first`, so that a query may put columns of its own in
// front of the item's. Column numbers start at 0, while bind positions start at 1.
InventoryItem readItem(const Statement& st, int first) {
    InventoryItem item;
    item.id = st.int64(first);
    item.type = static_cast<InventoryType>(st.int64(first + 1));
    item.payType = static_cast<PayType>(st.int64(first + 2));
    item.name = st.text(first + 3);
    item.amount = st.int64(first + 4);
    item.prefabId = st.text(first + 5);
    item.image = st.text(first + 6);
    item.expireDays = static_cast<int>(st.int64(first + 7));
    item.minVersion = st.real(first + 8);
    item.maxVersion = st.real(first + 9);
    return item;
}

// `sql` must be a COUNT query. A statement that fails to prepare or to give a row counts as not
// empty, so seedDefaults adds nothing to a table it could not examine.
bool tableEmpty(Database& db, const char* sql) {
    auto st = db.prepare(sql);
    return st && st->step() == Statement::Step::Row && st->int64(0) == 0;
}

}  // namespace

std::vector<InventoryItem> WebStore::inventory() {
    std::vector<InventoryItem> items;
    auto st = db_.prepare(std::string("SELECT ") + kItemColumns +
                          " FROM inventory WHERE active = 1 ORDER BY id");
    if (!st) return items;
    while (st->step() == Statement::Step::Row) items.push_back(readItem(*st, 0));
    return items;
}

// An inactive item gives the same empty result as an unknown id, which is how buy refuses items
// withdrawn from the shop.
std::optional<InventoryItem> WebStore::inventoryItem(std::int64_t id) {
    auto st = db_.prepare(std::string("SELECT ") + kItemColumns +
                          " FROM inventory WHERE id = ? AND active = 1");
    if (!st) return std::nullopt;
    st->bind(1, id);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    return readItem(*st, 0);
}

// The join does not look at the item's `active` flag, so a withdrawn item stays with the players
// who bought it. A negative expire_at never runs out; any other must lie strictly after the
// current time, so a purchase has already ended at the very millisecond of its expiry.
std::vector<OwnedItem> WebStore::purchased(std::int64_t userId) {
    std::vector<OwnedItem> owned;
    auto st = db_.prepare(
        "SELECT p.id, p.expire_at, i.id, i.type, i.pay_type, i.name, i.amount, i.prefab_id, "
        "i.image, i.expire_days, i.min_version, i.max_version FROM inventory_purchases p "
        "JOIN inventory i ON i.id = p.inventory_id "
        "WHERE p.user_id = ? AND (p.expire_at < 0 OR p.expire_at > ?) ORDER BY p.id");
    if (!st) return owned;
    st->bind(1, userId).bind(2, clock_());
    while (st->step() == Statement::Step::Row) {
        // Columns 0 and 1 are the purchase's id and expiry; the item's own ten start at 2.
        owned.push_back({st->int64(0), readItem(*st, 2), st->int64(1)});
    }
    return owned;
}

// The checks that need no money come first, so a refusal for an unknown, unsellable or owned item
// leaves the ledger untouched. The charge precedes the insert, so a short balance leaves no
// purchase row behind.
platform::Result<OwnedItem> WebStore::buy(std::int64_t userId, std::int64_t itemId) {
    const auto item = inventoryItem(itemId);
    if (!item) return platform::Error{"This item is not available."};
    Wallet wallet = Wallet::Diamond;
    // DIAMOND keeps the wallet set above and COIN switches to chips; any other pay type is refused
    // before a wallet is used.
    if (item->payType == PayType::COIN) {
        wallet = Wallet::Chips;
    } else if (item->payType != PayType::DIAMOND) {
        return platform::Error{"This item cannot be bought with diamonds or coins."};
    }
    // Expired purchases are not in this list, so an item bought for 7 days can be bought again
    // once they are over.
    for (const auto& owned : purchased(userId)) {
        if (owned.item.id == itemId) return platform::Error{"You already own this item."};
    }
    // Charge and refund carry the same reference, for example "inventory:3" for item 3, so the two
    // ledger rows can be matched.
    const std::string reference = "inventory:" + std::to_string(itemId);
    // A free item, such as the seeded Classic Board, skips the ledger but still gets its purchase
    // row below.
    if (item->amount > 0) {
        auto charged = Ledger(db_, clock_)
                           .change(userId, wallet, -item->amount, "inventory purchase", reference);
        if (!charged) {
            return platform::Error{wallet == Wallet::Diamond ? "You do not have enough diamonds."
                                                             : "You do not have enough coins."};
        }
    }
    const std::int64_t now = clock_();
    // Zero days means owned for good and is stored as -1, which purchased recognises by its sign.
    // Seven days give now + 604,800,000 ms.
    const std::int64_t expireAt = item->expireDays > 0 ? now + item->expireDays * kDayMs : -1;
    auto st = db_.prepare(
        "INSERT INTO inventory_purchases (user_id, inventory_id, expire_at, created_at) "
        "VALUES (?, ?, ?, ?)");
    if (!st || !st->bind(1, userId).bind(2, itemId).bind(3, expireAt).bind(4, now).run()) {
        // The price goes back with a ledger row of its own.
        if (item->amount > 0) {
            (void)Ledger(db_, clock_)
                .change(userId, wallet, item->amount, "inventory purchase refund", reference);
        }
        return platform::Error{"The purchase could not be stored. Nothing was charged."};
    }
    // On this path the purchase insert is the last one made, after the ledger's own writes, so the
    // last id is that of the purchase. A ledger change placed between the two could make it
    // another row's id.
    return OwnedItem{db_.lastInsertId(), *item, expireAt};
}

std::vector<Promotion> WebStore::promotions(PromotionKind kind) {
    std::vector<Promotion> list;
    auto st = db_.prepare(
        "SELECT data, img, pop_img, action FROM promotions WHERE kind = ? AND active = 1 "
        "ORDER BY id");
    if (!st) return list;
    st->bind(1, static_cast<int>(kind));
    while (st->step() == Statement::Step::Row) {
        // The braces fill Promotion by position, so the SELECT must keep the order of the struct's
        // fields.
        list.push_back(
            {st->text(0), st->text(1), st->text(2), static_cast<PromotionAction>(st->int64(3))});
    }
    return list;
}

std::vector<EmojiItem> WebStore::emojis() {
    std::vector<EmojiItem> list;
    auto st = db_.prepare("SELECT id, pay_type, name, amount, prefab_id FROM emojis ORDER BY id");
    if (!st) return list;
    while (st->step() == Statement::Step::Row) {
        list.push_back({st->int64(0), static_cast<PayType>(st->int64(1)), st->text(2), st->int64(3),
                        st->text(4)});
    }
    return list;
}

// Equal chip counts are ordered by the lower user id, which keeps the ranking stable between
// calls.
std::vector<LeaderboardRow> WebStore::leaderboard(int limit) {
    std::vector<LeaderboardRow> rows;
    auto st = db_.prepare(
        "SELECT full_name, user_name, chips FROM users WHERE bot = 0 AND staff = 0 "
        "AND deleted_at IS NULL ORDER BY chips DESC, id LIMIT ?");
    if (!st) return rows;
    st->bind(1, limit);
    while (st->step() == Statement::Step::Row) {
        rows.push_back({st->text(0), st->text(1), st->int64(2)});
    }
    return rows;
}

// Keeps one token per user name: a later call overwrites the token and its time instead of adding
// a row. The conflict clause relies on user_name being unique in the table.
platform::Status WebStore::savePushToken(std::string_view userName, std::string_view token) {
    auto st = db_.prepare(
        "INSERT INTO push_tokens (user_name, token, updated_at) VALUES (?, ?, ?) "
        "ON CONFLICT(user_name) DO UPDATE SET token = excluded.token, "
        "updated_at = excluded.updated_at");
    // Without a statement the reason is in the result of prepare; once there is one, a failed run
    // leaves it in the statement itself.
    if (!st) return platform::Error{st.error()};
    if (!st->bind(1, userName).bind(2, token).bind(3, clock_()).run())
        return platform::Error{st->error()};
    return platform::success();
}

// A plain insert with no conflict clause: a new report is not merged into an earlier one of the
// same device. The JSON is stored as given, without being parsed here.
platform::Status WebStore::saveInstallReport(std::string_view deviceId,
                                             std::string_view reportJson) {
    auto st =
        db_.prepare("INSERT INTO install_reports (device_id, report, created_at) VALUES (?, ?, ?)");
    if (!st) return platform::Error{st.error()};
    if (!st->bind(1, deviceId).bind(2, reportJson).bind(3, clock_()).run())
        return platform::Error{st->error()};
    return platform::success();
}

// Zero may also mean that the count could not be read.
std::int64_t WebStore::installReportCount() {
    auto st = db_.prepare("SELECT COUNT(*) FROM install_reports");
    if (!st || st->step() != Statement::Step::Row) return 0;
    return st->int64(0);
}

platform::Status WebStore::setProfileImage(std::int64_t userId, std::string_view image) {
    auto st = db_.prepare("UPDATE users SET image = ? WHERE id = ?");
    if (!st) return platform::Error{st.error()};
    if (!st->bind(1, image).bind(2, userId).run()) return platform::Error{st->error()};
    return platform::success();
}

// Each table is checked on its own, so filled promotions do not keep an empty shop from being
// seeded. The counts include inactive rows, so switching off every item does not bring the
// defaults back at the next call.
void WebStore::seedDefaults() {
    if (tableEmpty(db_, "SELECT COUNT(*) FROM inventory")) {
        struct Seed {
            InventoryType type;
            PayType pay;
            const char* name;
            double amount;
            const char* prefab;
            const char* image;
            int expireDays;
        };
        // Item 1 is the default board theme, which the lobby asks for by id.
        const Seed seeds[] = {
            {InventoryType::THEAM, PayType::COIN, "Classic Board", 0, "default",
             "theme-default.png", 0},
            {InventoryType::THEAM, PayType::DIAMOND, "Royal Board", 20, "Theme/Royal",
             "theme-royal.png", 0},
            {InventoryType::THEAM, PayType::COIN, "Garden Board", 500, "Theme/Garden",
             "theme-garden.png", 30},
            {InventoryType::DICE, PayType::DIAMOND, "Golden Dice", 10, "Dice/Golden",
             "dice-golden.png", 0},
            {InventoryType::FRAME, PayType::COIN, "Silver Frame", 250, "Frame/Silver",
             "frame-silver.png", 7},
        };
        auto st = db_.prepare(
            "INSERT INTO inventory (type, pay_type, name, amount, prefab_id, image, expire_days, "
            "min_version, max_version) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 1000)");
        if (st) {
            // One statement serves all the seeds, so each round binds all seven parameters again.
            // The order of the array decides the order of the ids. Amounts are written in whole
            // units and converted to Money on binding.
            for (const auto& s : seeds) {
                st->bind(1, static_cast<int>(s.type)).bind(2, static_cast<int>(s.pay));
                st->bind(3, s.name).bind(4, moneyFromUnits(s.amount)).bind(5, s.prefab);
                st->bind(6, s.image).bind(7, s.expireDays);
                (void)st->run();
            }
        }
    }
    if (tableEmpty(db_, "SELECT COUNT(*) FROM promotions")) {
        auto st = db_.prepare(
            "INSERT INTO promotions (kind, data, img, pop_img, action) VALUES (?, ?, ?, ?, ?)");
        if (st) {
            st->bind(1, static_cast<int>(PromotionKind::Welcome))
                .bind(2, "Welcome to Ludo Tavolin! Claim your daily bonus every day.")
                .bind(3, "welcome.png")
                .bind(4, "welcome-pop.png")
                .bind(5, static_cast<int>(PromotionAction::MSG));
            (void)st->run();
            st->bind(1, static_cast<int>(PromotionKind::OwnAd))
                .bind(2, "Invite your friends and play together at a private table.")
                .bind(3, "invite.png")
                .bind(4, "")
                .bind(5, static_cast<int>(PromotionAction::MSG));
            (void)st->run();
            st->bind(1, static_cast<int>(PromotionKind::OwnAd))
                .bind(2, "Turbo: a quicker game against the clock.")
                .bind(3, "turbo.png")
                .bind(4, "")
                .bind(5, static_cast<int>(PromotionAction::MSG));
            (void)st->run();
        }
    }
}

}  // namespace server::web
