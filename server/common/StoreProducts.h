#pragma once
// The chip and diamond packs the reference backend sells through the app
// store, in one table: the web server lists them per platform (its
// `shop_packs`, filled from here when empty) and the store's billing
// stand-in offers the same product ids at the same prices (its own
// catalogue, filled from here too). A real deployment configures both sides
// itself; a price that differs between them is refused by the web server's
// receipt check. Amounts and prices are whole hundredths. Plain data.

#include <array>
#include <cstdint>
#include <string_view>

namespace server {

enum class PackKind { Chips = 0, Diamonds = 1 };

struct StoreProduct {
    std::string_view productId;  // the store's product id
    std::string_view title;      // as the store's purchase sheet names it
    PackKind kind;
    std::int64_t amount;  // chips or diamonds in the pack, hundredths
    std::int64_t price;   // rupees, hundredths
    std::int64_t mrp;     // list price before the discount; 0: none
};

inline constexpr std::array<StoreProduct, 8> kStoreProducts{{
    {"chips_5000", "5,000 Chips", PackKind::Chips, 500000, 4900, 0},
    {"chips_12000", "12,000 Chips", PackKind::Chips, 1200000, 9900, 12900},
    {"chips_30000", "30,000 Chips", PackKind::Chips, 3000000, 19900, 29900},
    {"chips_100000", "1,00,000 Chips", PackKind::Chips, 10000000, 49900, 79900},
    {"diamonds_50", "50 Diamonds", PackKind::Diamonds, 5000, 2900, 0},
    {"diamonds_120", "120 Diamonds", PackKind::Diamonds, 12000, 5900, 7900},
    {"diamonds_300", "300 Diamonds", PackKind::Diamonds, 30000, 12900, 17900},
    {"diamonds_1000", "1,000 Diamonds", PackKind::Diamonds, 100000, 39900, 59900},
}};

// The platforms the web server lists the packs for (the app's `platform`
// parameter: "Android" on phones, "Linux" on the desktop).
inline constexpr std::array<std::string_view, 2> kStorePlatforms{"Android", "Linux"};

}  // namespace server
