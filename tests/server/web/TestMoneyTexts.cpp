// The small readers behind the money pages and endpoints: rupee amounts as
// typed, the player's cookie in a Cookie header, and the short-lived
// addresses of private photos.

#include <gtest/gtest.h>

#include "server/web/PaymentPages.h"
#include "server/web/Rupees.h"
#include "server/web/SignedImageAddress.h"

namespace server::web {
namespace {

// Amounts come back in paise, so "12.5" gives 1250: a single decimal counts as tens of paise.
TEST(Rupees, ReadOnlyPlainDecimalAmounts) {
    // The upper bound lies between nine and ten digits: 999999999 is read and 1000000000 is
    // refused. Leading zeros are allowed, but signs, spaces, exponents and a point without digits
    // on both sides are not.
    const std::pair<const char*, std::optional<Money>> cases[] = {
        {"200", 20000},
        {"12.5", 1250},
        {"99.99", 9999},
        {"0", 0},
        {"0.05", 5},
        {"007", 700},
        {"999999999", 99999999900},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"1.234", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e3", std::nullopt},
        {" 1", std::nullopt},
        {"1,000", std::nullopt},
        {"1000000000", std::nullopt},
    };
    for (const auto& [text, money] : cases) EXPECT_EQ(parseRupees(text), money) << text;
}

// Not an exact inverse of parseRupees: "12.5" is read as 1250 but written back as "12.50".
TEST(Rupees, WriteWholeRupeesWithoutAndPaiseWithTwoDecimals) {
    EXPECT_EQ(rupeeText(20000), "200");
    EXPECT_EQ(rupeeText(1250), "12.50");
    EXPECT_EQ(rupeeText(5), "0.05");
    EXPECT_EQ(rupeeText(0), "0");
}

// The name must match as a whole, so xua and uax do not count as ua. Spaces around a pair and
// quotes around the value are dropped, and a name without an equals sign has no value.
TEST(PaymentCookie, TheNamedCookieIsFoundAmongOthers) {
    EXPECT_EQ(cookieValue("ua=abc", "ua"), "abc");
    EXPECT_EQ(cookieValue("theme=dark;  ua=abc ; x=1", "ua"), "abc");
    EXPECT_EQ(cookieValue("ua=\"abc\"", "ua"), "abc");
    EXPECT_EQ(cookieValue("xua=abc; uax=def", "ua"), std::nullopt);
    EXPECT_EQ(cookieValue("", "ua"), std::nullopt);
    EXPECT_EQ(cookieValue("ua", "ua"), std::nullopt);
}

TEST(SignedImageAddress, HoldsForItsFileUntilItExpires) {
    const std::string query = signImageAddress("key-1", "7-pan-ab.jpg", 5000);
    ASSERT_EQ(query.rfind("e=5000&s=", 0), 0u);
    // Skips "e=5000&s=", which is nine characters long.
    const std::string signature = query.substr(9);
    EXPECT_TRUE(checkImageAddress("key-1", "7-pan-ab.jpg", "5000", signature, 4999));
    // The expiry moment itself still counts as valid; one step later it does not.
    EXPECT_TRUE(checkImageAddress("key-1", "7-pan-ab.jpg", "5000", signature, 5000));
    EXPECT_FALSE(checkImageAddress("key-1", "7-pan-ab.jpg", "5000", signature, 5001));
    // From here the time is 0, so expiry cannot be the reason for a refusal: each call changes
    // just one of the signed file, the expiry text, the key or the signature.
    EXPECT_FALSE(checkImageAddress("key-1", "8-pan-ab.jpg", "5000", signature, 0));
    EXPECT_FALSE(checkImageAddress("key-1", "7-pan-ab.jpg", "50000", signature, 0));
    EXPECT_FALSE(checkImageAddress("key-2", "7-pan-ab.jpg", "5000", signature, 0));
    EXPECT_FALSE(checkImageAddress("key-1", "7-pan-ab.jpg", "5000x", signature, 0));
    EXPECT_FALSE(checkImageAddress("key-1", "7-pan-ab.jpg", "5000", "", 0));
}

}  // namespace
}  // namespace server::web
