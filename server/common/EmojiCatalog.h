#pragma once
// Emoji prices (the `emojis` table), looked up by the emoji's asset key
// (`prefabId`). The server charges the stored price, never a price the
// client names. Not thread-safe: one owner thread.

#include <optional>
#include <string>
#include <string_view>

#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

// `InventoryPayType` numbers.
enum class PayType { DIAMOND = 0, ADS = 1, IAP = 2, COIN = 3 };

struct EmojiPrice {
    std::string prefabId;
    PayType payType = PayType::COIN;
    Money amount = 0;
};

class EmojiCatalog {
  public:
    explicit EmojiCatalog(Database& db) : db_(db) {}
    std::optional<EmojiPrice> find(std::string_view prefabId);
    void seedDefaults();

  private:
    Database& db_;
};

}  // namespace server
