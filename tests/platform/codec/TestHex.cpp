/*
 * Checks the text forms of bytes: hex in both directions, and percent encoding with the query
 * strings built on it. Broken input must give an error result and not a partial value.
 */
#include "platform/codec/Hex.h"

#include <gtest/gtest.h>

namespace platform::codec {
namespace {

TEST(Hex, ConvertsBothWays) {
    // Output is in lower case, while input may be in either case or a mix.
    const Bytes bytes = {0x00, 0x3b, 0x9f, 0xA0, 0xff};
    EXPECT_EQ(bytesToHex(bytes), "003b9fa0ff");
    for (const std::string_view text : {"003b9fa0ff", "003B9FA0FF", "003b9Fa0fF"}) {
        const auto parsed = hexToBytes(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(*parsed, bytes) << text;
    }
    EXPECT_TRUE(hexToBytes("").ok());
    EXPECT_TRUE(hexToBytes("")->empty());
}

TEST(Hex, RefusesOddLengthsAndOtherCharacters) {
    for (const std::string_view text : {"0", "abc", "0g", "g0", " 0a", "0x0a", "0a-1"}) {
        EXPECT_FALSE(hexToBytes(text).ok()) << text;
    }
}

TEST(PercentEncoding, DecodesQueriesAndRefusesBrokenEscapes) {
    // One query covers the special cases: %2F and %3D become / and =, a plus becomes a space, a
    // name without = gets an empty value, and the empty piece between the two & is skipped.
    const auto pairs = queryPairsOf("code=a%2Fb%3D&state=x+y&flag&&empty=");
    ASSERT_TRUE(pairs) << pairs.error();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"code", "a/b="}, {"state", "x y"}, {"flag", ""}, {"empty", ""}};
    EXPECT_EQ(*pairs, expected);
    EXPECT_EQ(*percentDecoded(percentEncoded("ü &=?/")), "ü &=?/");
    for (const std::string_view text : {"%", "%4", "%zz", "a%2"}) {
        EXPECT_FALSE(percentDecoded(text)) << text;
        // A broken escape in one value makes the whole query fail.
        EXPECT_FALSE(queryPairsOf(std::string("k=") + std::string(text))) << text;
    }
}

}  // namespace
}  // namespace platform::codec
