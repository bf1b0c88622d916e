#pragma once
// The number texts of the store and inventory screens: prices and amounts
// in the "##,#.##" pattern with the device language's digits, the rule for
// the struck-through list price, and the app version as a number for the
// inventory's version bounds. Pure functions; any thread.

#include <string>
#include <string_view>

#include "platform/codec/NumberText.h"

namespace ludo {

// "₹" and the price: 1234.5 → "₹1,234.5", 0 → "₹", 0.5 → "₹.5".
std::string storePriceText(double price, const platform::codec::DigitGrouping& grouping);
// The pack's amount in the same pattern, without a sign.
std::string storeAmountText(double amount, const platform::codec::DigitGrouping& grouping);
// A list price is shown (struck through) unless it is 0 or the price itself.
bool showsListPrice(float price, float mrp);
// "1.25" → 1.25; "1.2.3" → 1.2 (its first two numbers); a text that does
// not start with a number → 0, so that only items without a lower bound show.
double appVersionNumber(std::string_view version);

}  // namespace ludo
