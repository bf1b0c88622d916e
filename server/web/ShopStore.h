#pragma once
// The web server's side of the app store: the chip and diamond packs it
// lists per platform (`shop_packs`) and the crediting of store receipts.
// A receipt's order id is credited once: its `store_receipts` row, the
// ledger row of the chips or diamonds and the notice that makes the game
// server send a fresh profile are one transaction, so a repeat, a crash or
// a failed write never credits twice or half. Every outside value is bound
// to a prepared statement.
// Not thread-safe: one owner at a time (the web server serialises its calls).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/StoreProducts.h"

namespace server::web {

struct ShopPack {
    std::int64_t id = 0;
    PackKind kind = PackKind::Chips;
    std::string platform;
    std::string productId;
    Money amount = 0;
    Money price = 0;
    Money mrp = 0;
};

// What a checked receipt says (see StoreReceipt.h).
struct StoreReceipt {
    std::string orderId;
    std::string productId;
    std::string packageName;
    Money price = 0;
    std::int64_t purchaseTime = 0;
};

enum class CreditOutcome { Credited, UnknownPack, PriceDiffers, AlreadyCredited, Failed };

struct Credit {
    CreditOutcome outcome = CreditOutcome::Failed;
    ShopPack pack;
    Money balance = 0;  // after the credit
};

class ShopStore {
  public:
    ShopStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    // The active packs of `platform` (any case), chips first, each kind by
    // rising price.
    std::vector<ShopPack> packs(std::string_view platform);
    std::optional<ShopPack> pack(PackKind kind, std::string_view platform,
                                 std::string_view productId);

    // Credits `userId` with the pack of `kind` that `receipt` bought on
    // `platform`, once per order id, and leaves a profile notice.
    Credit credit(std::int64_t userId, PackKind kind, std::string_view platform,
                  const StoreReceipt& receipt);

    // The standard packs (StoreProducts.h) for every platform, when the
    // table is empty.
    void seedDefaults();

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server::web
