/*
 * Decides which themes are listed and what each row shows, as plain data without widgets.
 * theameRows makes one pass over the items, filtering, pricing and matching each against the owned
 * records and the pick. A second step looks at the finished rows, because only then is it known
 * whether a toggle is on.
 */
#include "wallet/TheameRows.h"

#include <algorithm>
#include <cctype>

#include "platform/codec/NumberText.h"

namespace ludo {

namespace model = Ludo::model;

// Finds the first and last characters that are not blank, then compares in lower case. For "
// Default " these are positions 1 and 7, so 7 characters are kept and the name matches. An empty
// or blank name has no such position and is not the default.
bool isDefaultTheameName(std::string_view name) {
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    const auto last = name.find_last_not_of(" \t\r\n");
    std::string trimmed(name.substr(first, last - first + 1));
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(trimmed.begin(), trimmed.end(), trimmed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return trimmed == "default";
}

namespace {

// Gives 0 when there is no pick or the picked record carries no inventory.
std::int32_t pickedItemId(const std::optional<model::InventoryBuy>& pick) {
    return pick && pick->inventory ? pick->inventory->id : 0;
}

// Fills the icon and the amount text together. A pay type outside these cases would leave the
// row's defaults, the diamond icon and an empty text.
void setPrice(TheameRow& row) {
    const std::string amount = platform::codec::doubleText(row.item.amount);
    switch (row.item.payType) {
        case model::InventoryPayType::DIAMOND:
            row.icon = PriceIcon::Diamond;
            row.amountText = amount;
            break;
        case model::InventoryPayType::ADS:
            row.icon = PriceIcon::Ads;
            row.amountText = "0/" + amount;
            break;
        case model::InventoryPayType::IAP:
            row.icon = PriceIcon::None;
            row.amountText = "\u20B9" + amount;
            break;
        case model::InventoryPayType::COIN:
            row.icon = PriceIcon::Coins;
            row.amountText = amount;
            break;
    }
}

}  // namespace

TheameRows theameRows(const std::vector<model::Inventory>& items,
                      const std::vector<model::InventoryBuy>& owned,
                      const std::optional<model::InventoryBuy>& pick, double appVersion) {
    TheameRows out;
    const std::int32_t picked = pickedItemId(pick);
    for (const model::Inventory& item : items) {
        if (item.type != model::InventoryType::THEAM) continue;
        // The bounds are the shop's 32-bit numbers: the version is compared as one
        // too, so that a bound of 1.2 lets version "1.2" in.
        const auto version = static_cast<float>(appVersion);
        // Both bounds are inclusive: limits of 1.0 and 1.5 let in versions 1.0 and 1.5 but not
        // 1.6.
        if (item.minVersion > version || item.maxVersion < version) continue;
        TheameRow row;
        row.item = item;
        setPrice(row);
        if (isDefaultTheameName(item.name)) {
            row.isDefault = true;
            row.toggleShown = true;
            // The default theme cached as the pick is no pick at all.
            row.on = !pick || picked == item.id;
        }
        // Owned records without an inventory are passed over, and with duplicates the first match
        // is the one kept in the row.
        const auto mine =
            std::find_if(owned.begin(), owned.end(), [&](const model::InventoryBuy& o) {
                return o.inventory && o.inventory->id == item.id;
            });
        if (mine != owned.end()) {
            row.owned = *mine;
            row.toggleShown = true;
            // The pick counts only inside this branch or for the default theme, so a picked theme
            // that is no longer owned does not switch its toggle on.
            if (picked == item.id) row.on = true;
        }
        out.rows.push_back(std::move(row));
    }
    const bool anyOn =
        std::any_of(out.rows.begin(), out.rows.end(), [](const TheameRow& r) { return r.on; });
    // Example: the pick is item 7, but the rows are the default theme 1 and an owned theme 5. No
    // row is on, so theme 1 is turned on and clearPick is set. Without a default row nothing is
    // turned on, yet the pick is still cleared. With no pick at all, clearPick stays false.
    if (!anyOn) {
        const auto defaultRow = std::find_if(out.rows.begin(), out.rows.end(),
                                             [](const TheameRow& r) { return r.isDefault; });
        if (defaultRow != out.rows.end()) defaultRow->on = true;
        out.clearPick = pick.has_value();
    }
    return out;
}

}  // namespace ludo
