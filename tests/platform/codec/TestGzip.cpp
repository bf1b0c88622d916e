/*
 * Checks gzip packing and unpacking without outside tools. Inputs that compress well, badly or not
 * at all go through each level and back, and the packed header is looked at directly. The other
 * tests damage a valid stream at known offsets, limit the output size, or join members, and expect
 * either an error result or the complete text.
 */
#include "platform/codec/Gzip.h"

#include <random>

#include <gtest/gtest.h>

namespace platform::codec {
namespace {

Bytes randomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(42);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

Bytes repetitive(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>("ludo "[i % 5]);
    // Indexing the literal with i % 5 repeats its five characters and leaves out the closing NUL.
    return out;
}

TEST(Gzip, RoundTripsAtEveryLevel) {
    const Bytes inputs[] = {{}, Bytes{'x'}, repetitive(100'000), randomBytes(70'000)};
    for (int level = -1; level <= 9; ++level) {
        for (const Bytes& input : inputs) {
            SCOPED_TRACE(testing::Message()
                         << "level " << level << ", " << input.size() << " bytes");
            const auto packed = gzipCompress(input, level);
            ASSERT_TRUE(packed.ok()) << packed.error();
            // RFC 1952 member: magic 1f 8b, method 8 (deflate).
            ASSERT_GE(packed->size(), 18u);
            // The smallest possible size is 18 bytes: a 10-byte header and an 8-byte trailer of
            // CRC and length, with the deflate data between them.
            EXPECT_EQ((*packed)[0], 0x1f);
            EXPECT_EQ((*packed)[1], 0x8b);
            EXPECT_EQ((*packed)[2], 0x08);
            const auto back = gzipDecompress(*packed);
            ASSERT_TRUE(back.ok()) << back.error();
            EXPECT_EQ(*back, input);
        }
    }
}

TEST(Gzip, RefusesLevelsOutsideZlibs) {
    EXPECT_FALSE(gzipCompress(Bytes{1}, 10).ok());
    EXPECT_FALSE(gzipCompress(Bytes{1}, -2).ok());
}

TEST(Gzip, StopsAtMaxOutput) {
    const Bytes input = repetitive(10'000);
    const Bytes packed = gzipCompress(input).value();
    // The limit is inclusive: output of exactly that size passes and one byte less is refused. A
    // limit of zero therefore still admits an empty result.
    EXPECT_TRUE(gzipDecompress(packed, input.size()).ok());
    EXPECT_FALSE(gzipDecompress(packed, input.size() - 1).ok());
    EXPECT_FALSE(gzipDecompress(packed, 0).ok());
    EXPECT_TRUE(gzipDecompress(gzipCompress(Bytes{}).value(), 0).ok());

    // 64 MB of zeros packs into about 64 KB; the default limit refuses it.
    const Bytes bomb = gzipCompress(Bytes(64u << 20, 0), 9).value();
    EXPECT_LT(bomb.size(), 100'000u);
    EXPECT_FALSE(gzipDecompress(bomb).ok());
}

TEST(Gzip, RefusesBrokenStreams) {
    const Bytes packed = gzipCompress(repetitive(5'000)).value();
    ASSERT_GT(packed.size(), 20u);
    Bytes truncated(packed.begin(), packed.end() - 4);  // without the length
    Bytes headerOnly(packed.begin(), packed.begin() + 10);
    Bytes badCrc = packed;
    // The trailer is four bytes of CRC, then four of length, so the sixth byte from the end
    // belongs to the CRC.
    badCrc[badCrc.size() - 6] ^= 0xff;
    Bytes badBody = packed;
    // The header written here takes bytes 0 to 9, so byte 12 lies in the compressed data.
    badBody[12] ^= 0xff;
    // The size in the trailer, which also sizes the first buffer, set far too large.
    Bytes wrongLength(packed.begin(), packed.end() - 1);
    // The length is stored with its lowest byte first. 0x7f as the last byte claims more than 2 GB
    // for 5,000 bytes, and unpacking must refuse this without trusting the claim.
    wrongLength.push_back(0x7f);
    Bytes trailingGarbage = packed;
    trailingGarbage.push_back('x');
    const Bytes zlibStream = {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};  // zlib, not gzip
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"not gzip", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"zlib wrapper", zlibStream},
        {"truncated", truncated},
        {"header only", headerOnly},
        {"bad CRC", badCrc},
        {"bad body", badBody},
        {"wrong length", wrongLength},
        {"trailing garbage", trailingGarbage},
    };
    // Each case has to end in an error result; output decoded before the damage was found must not
    // be passed off as success.
    for (const auto& c : cases) {
        EXPECT_FALSE(gzipDecompress(c.data).ok()) << c.name;
    }
}

TEST(Gzip, ReadsConcatenatedMembersAsOneStream) {
    Bytes joined = gzipCompress(bytesOf("first ")).value();
    const Bytes second = gzipCompress(bytesOf("second")).value();
    // Whole members are joined, each with its own header and trailer. Data after the first trailer
    // is thus accepted when it is another member, unlike the stray byte in the test above.
    joined.insert(joined.end(), second.begin(), second.end());
    const auto back = gzipDecompress(joined);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(textOf(*back), "first second");
}

}  // namespace
}  // namespace platform::codec
