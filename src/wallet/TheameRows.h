#pragma once
// What the theme panel shows, worked out apart from its widgets: from the
// shop's items, the items the player owns, the cached pick and the app's
// version, one row per board theme that fits the version (its `minVersion`
// not above it, its `maxVersion` not below it), in list order.
//
// A row shows its price (by pay type: the diamond or coins icon with the
// amount, the ads icon with "0/" and the amount, "₹" and the amount without
// an icon for store items) unless it is the "default" theme or owned; those
// show a toggle instead, on for the cached pick (the default row when
// nothing or the default theme itself is picked). When no toggle is on at the end (a pick no longer
// owned or listed) the default row is turned on and the pick is cleared.
// Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include "session/model/StoreRecords.h"

namespace ludo {

enum class PriceIcon { Diamond, Ads, None, Coins };

struct TheameRow {
    Ludo::model::Inventory item;
    PriceIcon icon = PriceIcon::Diamond;
    std::string amountText;
    bool isDefault = false;
    // Set for a theme the player owns.
    std::optional<Ludo::model::InventoryBuy> owned;
    // A toggle instead of the price: the default theme and owned themes.
    bool toggleShown = false;
    bool on = false;
};

struct TheameRows {
    std::vector<TheameRow> rows;
    // The cached pick is to be cleared (stale, or the default row chosen).
    bool clearPick = false;
};

// Whether a theme's trimmed, lower-cased name is "default".
bool isDefaultTheameName(std::string_view name);

TheameRows theameRows(const std::vector<Ludo::model::Inventory>& items,
                      const std::vector<Ludo::model::InventoryBuy>& owned,
                      const std::optional<Ludo::model::InventoryBuy>& pick, double appVersion);

}  // namespace ludo
