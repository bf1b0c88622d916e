/*
 * Turns prices, amounts and the app version into the forms the screens need; the grouping passed
 * in decides how the digits are written.
 */
#include "wallet/StoreTexts.h"

#include <charconv>

namespace ludo {

namespace {

constexpr std::string_view kRupee = "\u20B9";

}  // namespace

std::string storePriceText(double price, const platform::codec::DigitGrouping& grouping) {
    return std::string(kRupee) + platform::codec::groupedAmount(price, grouping);
}

std::string storeAmountText(double amount, const platform::codec::DigitGrouping& grouping) {
    return platform::codec::groupedAmount(amount, grouping);
}

bool showsListPrice(float price, float mrp) {
    // The comparison is exact, so a list price differing from the price by the smallest fraction
    // still counts as one.
    return mrp != 0 && mrp != price;
}

double appVersionNumber(std::string_view version) {
    // Up to the second dot: "1.2.3" reads as "1.2".
    const auto firstDot = version.find('.');
    // With fewer than two dots this is npos, and substr then keeps the whole text.
    const auto secondDot =
        firstDot == std::string_view::npos ? firstDot : version.find('.', firstDot + 1);
    const std::string_view number = version.substr(0, secondDot);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // No leading number or one out of range gives 0; trailing characters are ignored, so "1.2b"
    // reads as 1.2.
    if (error != std::errc() || end == number.data()) return 0;
    return value;
}

}  // namespace ludo
