#pragma once
// The web server's tables: shop items (`inventory`) and what each player
// bought, promotions (welcome pop-ups and the in-house ads), push tokens,
// install reports, the emoji list and the leaderboard. A purchase takes its
// price through `Ledger`, so no balance changes without its ledger row.
// Every outside value is bound to a prepared statement.
// Not thread-safe: one owner at a time (the web server serialises its calls).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/EmojiCatalog.h"

namespace server::web {

// `InventoryType` numbers.
enum class InventoryType { THEAM = 0, DICE = 1, FRAME = 2, AVATAR = 3, EMOJI = 4 };

struct InventoryItem {
    std::int64_t id = 0;
    InventoryType type = InventoryType::THEAM;
    PayType payType = PayType::DIAMOND;
    std::string name;
    Money amount = 0;
    std::string prefabId;
    std::string image;
    int expireDays = 0;  // 0: owned for good
    double minVersion = 0;
    double maxVersion = 0;
};

struct OwnedItem {
    std::int64_t id = 0;
    InventoryItem item;
    std::int64_t expireAt = -1;  // milliseconds since 1970; -1: never
};

enum class PromotionKind { Welcome = 0, OwnAd = 1 };

// `AdTw.Action` numbers.
enum class PromotionAction { URL_IN = 0, URL_OUT = 1, IAP = 2, MSG = 4 };

struct Promotion {
    std::string data;
    std::string img;
    std::string popImg;
    PromotionAction action = PromotionAction::MSG;
};

struct EmojiItem {
    std::int64_t id = 0;
    PayType payType = PayType::COIN;
    std::string name;
    Money amount = 0;
    std::string prefabId;
};

struct LeaderboardRow {
    std::string fullName;
    std::string userName;
    Money chips = 0;
};

class WebStore {
  public:
    WebStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    std::vector<InventoryItem> inventory();
    std::optional<InventoryItem> inventoryItem(std::int64_t id);
    // Items the player owns that have not expired, oldest purchase first.
    std::vector<OwnedItem> purchased(std::int64_t userId);
    // Buys with diamonds or chips as the item's pay type says; refused with
    // a message for the player when the item is unknown, not sold that way,
    // already owned, or the balance is short.
    platform::Result<OwnedItem> buy(std::int64_t userId, std::int64_t itemId);

    std::vector<Promotion> promotions(PromotionKind kind);
    std::vector<EmojiItem> emojis();
    // People (no bots, no staff, no deleted accounts) with the most chips.
    std::vector<LeaderboardRow> leaderboard(int limit);

    platform::Status savePushToken(std::string_view userName, std::string_view token);
    platform::Status saveInstallReport(std::string_view deviceId, std::string_view reportJson);
    std::int64_t installReportCount();

    platform::Status setProfileImage(std::int64_t userId, std::string_view image);

    // Standard shop items and promotions, each table only when empty.
    void seedDefaults();

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server::web
