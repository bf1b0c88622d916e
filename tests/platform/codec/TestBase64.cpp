/*
 * Checks both Base64 alphabets in both directions. Valid texts are encoded, compared and decoded
 * again, so a mistake that cancels out in a round trip still shows against the fixed strings. The
 * decoders are strict: one byte sequence has exactly one accepted text, and anything else must
 * come back as an error result.
 */
#include "platform/codec/Base64.h"

#include <gtest/gtest.h>

namespace platform::codec {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const struct {
        std::string_view plain;
        std::string_view encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd\xfc", "//79/A=="},  // the last two letters of the alphabet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(base64Encode(bytesOf(c.plain)), c.encoded);
        const auto decoded = base64Decode(c.encoded);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(textOf(*decoded), c.plain);
    }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
    Bytes data;
    // Lengths 0 to 299 go through all three remainders of a division by 3, which decide the
    // padding. As 7 and 256 share no factor, i * 7 takes each byte value once in the first 256
    // rounds.
    for (int i = 0; i < 300; ++i) {
        const std::string text = base64Encode(data);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        const auto back = base64Decode(text);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, data);
        data.push_back(static_cast<std::uint8_t>(i * 7));
    }
}

TEST(Base64, RefusesTextThatIsNotCanonical) {
    // In "Zh==" the h stands for 33, binary 100001. Its low four bits lie beyond the single
    // decoded byte and must be zero, as in "Zg==", or two texts would mean the same byte.
    const std::string_view cases[] = {
        "Zg",           // length not a multiple of 4
        "Zg=",          //
        "Zm9vY",        //
        "Zg==Zg==",     // padding before the end
        "Z===",         // three padding characters
        "Zg=a",         // padding followed by data
        "=Zg=",         //
        "Zh==",         // bits left over under the padding
        "Zm9=",         //
        "Zm9v\n",       // line break
        "Zm 9v",        // space
        "Zm-v",         // URL-safe alphabet
        "Zm_v",         //
        "Zm9\xc3\xa9",  // non-ASCII
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_FALSE(base64Decode(text).ok());
    }
    // The explicit length keeps the NULs in the view; without it the text would end after "Zm9v"
    // and be valid.
    EXPECT_FALSE(base64Decode(std::string_view("Zm9v\0\0\0\0", 8)).ok());  // NUL bytes
}

TEST(Base64Url, UsesTheUrlAlphabetWithoutPadding) {
    const struct {
        std::string_view plain;
        std::string_view encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"\xff\xfe\xfd\xfc", "__79_A"},
        {"\xfb\xef", "--8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(base64UrlEncode(bytesOf(c.plain)), c.encoded);
        const auto decoded = base64UrlDecode(c.encoded);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(textOf(*decoded), c.plain);
    }
}

TEST(Base64Url, RefusesPaddingTheStandardAlphabetAndImpossibleLengths) {
    // Without padding, a length of 4n + 1 cannot occur, because one letter carries just 6 bits.
    // "Zh" and "Zm9" have a possible length but leave non-zero bits unused.
    for (const std::string_view text : {"Zg==", "Zm8=", "//79", "++8", "Z", "Zm9vY", "Zh", "Zm9"}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(base64UrlDecode(text).ok());
    }
}

}  // namespace
}  // namespace platform::codec
