// The store's and the inventory's rules apart from their widgets: the price
// and amount texts, the struck-through list price, the app version as a
// number, and the rows of the theme panel.
#include <gtest/gtest.h>

#include "wallet/StoreTexts.h"
#include "wallet/TheameRows.h"

namespace {

namespace model = Ludo::model;
using platform::codec::digitGroupingFor;

TEST(StoreTexts, PricesAndAmountsInTheStorePattern) {
    // Trailing zeros are dropped, and so is a zero before the decimal mark, so 0.5 reads ".5".
    // Zero therefore leaves no digits: the amount is empty and the price is the bare rupee sign.
    // The language changes the grouping and marks, as in 1,23,456 for hi-IN and 1.234,5 for de-DE,
    // but not the currency sign.
    const struct {
        const char* language;
        double value;
        const char* price;
        const char* amount;
    } cases[] = {
        {"en-US", 1234.5, "\u20B91,234.5", "1,234.5"},
        {"en-US", 0, "\u20B9", ""},
        {"en-US", 0.5, "\u20B9.5", ".5"},
        {"en-US", 99.99, "\u20B999.99", "99.99"},
        {"en-US", 25000, "\u20B925,000", "25,000"},
        {"hi-IN", 123456, "\u20B91,23,456", "1,23,456"},
        {"de-DE", 1234.5, "\u20B91.234,5", "1.234,5"},
    };
    for (const auto& c : cases) {
        const auto digits = digitGroupingFor(c.language);
        EXPECT_EQ(ludo::storePriceText(c.value, digits), c.price) << c.language << " " << c.value;
        EXPECT_EQ(ludo::storeAmountText(c.value, digits), c.amount) << c.language << " " << c.value;
    }
}

TEST(StoreTexts, TheListPriceIsStruckThroughUnlessItIsNothingOrThePrice) {
    // The list price shows when it is neither zero nor equal to the price. It need not be the
    // higher one: a price of 149 with a list price of 99 still shows it.
    const struct {
        float price;
        float mrp;
        bool shown;
    } cases[] = {
        {99, 149, true}, {99, 0, false}, {99, 99, false},
        {149, 99, true}, {0, 10, true},  {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ludo::showsListPrice(c.price, c.mrp), c.shown) << c.price << " " << c.mrp;
}

TEST(StoreTexts, TheAppVersionAsANumber) {
    // The number is read from the start of the text and stops where it no longer fits, so "1.2.3"
    // gives 1.2. Text that is empty or starts with a letter gives 0.
    const struct {
        const char* text;
        double number;
    } cases[] = {{"1.25", 1.25}, {"1.2.3", 1.2}, {"2", 2}, {"", 0}, {"v1.0", 0}, {"0.1.0", 0.1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ludo::appVersionNumber(c.text), c.number) << c.text;
}

// The default bounds of 0 to 1000 let an item through at the versions used here. The type is left
// at the model's default, which theameRows lists as a theme.
model::Inventory theme(std::int32_t id, std::string name, model::InventoryPayType pay,
                       double amount, float minVersion = 0, float maxVersion = 1000) {
    model::Inventory item;
    item.id = id;
    item.name = std::move(name);
    item.payType = pay;
    item.amount = amount;
    item.minVersion = minVersion;
    item.maxVersion = maxVersion;
    return item;
}

// The purchase gets an id of its own, such as 102 for item 2, so code that confused it with the
// inventory id would fail to match.
model::InventoryBuy bought(const model::Inventory& item) {
    model::InventoryBuy b;
    b.id = 100 + item.id;
    b.inventory = item;
    return b;
}

// Keeps the order of the rows, so comparing the result checks their order as well as which items
// are listed.
std::vector<std::int32_t> ids(const ludo::TheameRows& rows) {
    std::vector<std::int32_t> out;
    for (const auto& r : rows.rows) out.push_back(r.item.id);
    return out;
}

// The spaces around the name are deliberate: this row must still be recognised as the default one.
const model::Inventory kDefault = theme(1, " Default ", model::InventoryPayType::COIN, 0);
const model::Inventory kRoyal = theme(2, "Royal Board", model::InventoryPayType::DIAMOND, 20);
const model::Inventory kGarden = theme(3, "Garden Board", model::InventoryPayType::COIN, 500);
const model::Inventory kAds = theme(4, "Film Board", model::InventoryPayType::ADS, 5);
const model::Inventory kStore = theme(5, "Gold Board", model::InventoryPayType::IAP, 49);

TEST(TheameRows, OnlyThemesWithinTheirVersionBoundsAreListed) {
    // Its version bounds are wide open, so its type alone keeps it out of the list.
    model::Inventory dice = theme(9, "Golden Dice", model::InventoryPayType::DIAMOND, 10);
    dice.type = model::InventoryType::DICE;
    const std::vector<model::Inventory> items = {
        kDefault,
        theme(10, "From 1.2", model::InventoryPayType::COIN, 1, 1.2f, 1000),
        theme(11, "Up to 1.2", model::InventoryPayType::COIN, 1, 0, 1.2f),
        theme(12, "From 1.3", model::InventoryPayType::COIN, 1, 1.3f, 1000),
        theme(13, "Up to 1.1", model::InventoryPayType::COIN, 1, 0, 1.1f),
        dice,
    };
    // Both bounds are inclusive. The float 1.2f is slightly larger than the double 1.2, so a plain
    // comparison between them would wrongly drop item 10, whose minimum is 1.2f. Items 12 and 13
    // miss the version by 0.1 on either side.
    EXPECT_EQ(ids(ludo::theameRows(items, {}, std::nullopt, 1.2)),
              (std::vector<std::int32_t>{1, 10, 11}));
}

TEST(TheameRows, PricesTogglesAndThePick) {
    const std::vector<model::Inventory> items = {kDefault, kRoyal, kGarden, kAds, kStore};
    const struct {
        const char* name;
        std::vector<model::InventoryBuy> owned;
        // The stored choice, which may name a theme that is no longer owned or no longer listed.
        std::optional<model::InventoryBuy> pick;
        // A toggle is shown for the default row and for each owned theme; the other rows can't be
        // switched on.
        std::vector<bool> toggles;
        // One row is on in each case. A missing or stale pick falls back to the default row.
        std::vector<bool> on;
        // Tells the caller that the stored pick is stale. Picking the default theme does not set
        // it, even though that theme is not among the owned ones.
        bool clearPick;
    } cases[] = {
        {"nothing picked: the default row",
         {},
         std::nullopt,
         {true, false, false, false, false},
         {true, false, false, false, false},
         false},
        {"an owned theme picked",
         {bought(kRoyal)},
         bought(kRoyal),
         {true, true, false, false, false},
         {false, true, false, false, false},
         false},
        {"the default theme picked",
         {bought(kRoyal)},
         bought(kDefault),
         {true, true, false, false, false},
         {true, false, false, false, false},
         false},
        {"a pick no longer owned is stale",
         {bought(kGarden)},
         bought(kRoyal),
         {true, false, true, false, false},
         {true, false, false, false, false},
         true},
        {"a pick no longer listed is stale",
         {},
         bought(theme(77, "Gone", model::InventoryPayType::COIN, 1)),
         {true, false, false, false, false},
         {true, false, false, false, false},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ludo::theameRows(items, c.owned, c.pick, 1.0);
        // Stops the case on a wrong row count, because the loop uses the row index on the expected
        // vectors, which have five entries each.
        ASSERT_EQ(rows.rows.size(), items.size());
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            EXPECT_EQ(rows.rows[i].toggleShown, c.toggles[i]) << rows.rows[i].item.name;
            EXPECT_EQ(rows.rows[i].on, c.on[i]) << rows.rows[i].item.name;
        }
        EXPECT_EQ(rows.clearPick, c.clearPick);
    }
    // With nothing owned, the price parts of the rows are checked, one for each way of paying.
    const auto rows = ludo::theameRows(items, {}, std::nullopt, 1.0);
    EXPECT_TRUE(rows.rows[0].isDefault);
    EXPECT_EQ(rows.rows[1].icon, ludo::PriceIcon::Diamond);
    EXPECT_EQ(rows.rows[1].amountText, "20");
    EXPECT_EQ(rows.rows[2].icon, ludo::PriceIcon::Coins);
    EXPECT_EQ(rows.rows[2].amountText, "500");
    EXPECT_EQ(rows.rows[3].icon, ludo::PriceIcon::Ads);
    // For a theme paid for with ads the amount is a target count, shown as progress from 0 out of
    // 5.
    EXPECT_EQ(rows.rows[3].amountText, "0/5");
    EXPECT_EQ(rows.rows[4].icon, ludo::PriceIcon::None);
    // A theme bought with money has no icon; the rupee sign in its text shows the currency
    // instead.
    EXPECT_EQ(rows.rows[4].amountText, "\u20B949");
}

}  // namespace
