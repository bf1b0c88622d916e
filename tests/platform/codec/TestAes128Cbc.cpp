#include "platform/codec/Aes128Cbc.h"

#include <gtest/gtest.h>

#include "platform/codec/Hex.h"

namespace platform::codec {
namespace {

Bytes hex(std::string_view text) {
    return hexToBytes(text).value();
}

const Bytes kKey = hex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kIv = hex("000102030405060708090a0b0c0d0e0f");

TEST(Aes128Cbc, MatchesTheKnownVectorAndAddsAPaddingBlock) {
    // One block of the published CBC example: the first cipher block is the
    // published one, the second is a whole block of padding.
    const auto cipher = aes128CbcEncrypt(hex("6bc1bee22e409f96e93d7e117393172a"), kKey, kIv);
    ASSERT_TRUE(cipher.ok()) << cipher.error();
    ASSERT_EQ(cipher->size(), 32u);
    EXPECT_EQ(bytesToHex(ByteView(*cipher).first(16)), "7649abac8119b246cee98e9b12e9197d");
}

TEST(Aes128Cbc, RoundTripsEveryLengthAroundTheBlockSize) {
    Bytes plain;
    for (std::size_t n = 0; n <= 33; ++n) {
        SCOPED_TRACE(n);
        const auto cipher = aes128CbcEncrypt(plain, kKey, kIv);
        ASSERT_TRUE(cipher.ok()) << cipher.error();
        EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16);
        const auto back = aes128CbcDecrypt(*cipher, kKey, kIv);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, plain);
        plain.push_back(static_cast<std::uint8_t>(n + 1));
    }
}

TEST(Aes128Cbc, RefusesBadKeysIvsAndCipherTexts) {
    const Bytes block(16, 0x41);
    const Bytes cipher = aes128CbcEncrypt(bytesOf("a secret text"), kKey, kIv).value();
    EXPECT_FALSE(aes128CbcEncrypt(block, Bytes(15, 1), kIv).ok());
    EXPECT_FALSE(aes128CbcEncrypt(block, Bytes(32, 1), kIv).ok());
    EXPECT_FALSE(aes128CbcEncrypt(block, kKey, Bytes(17, 1)).ok());
    EXPECT_FALSE(aes128CbcDecrypt(cipher, kKey, Bytes{}).ok());
    EXPECT_FALSE(aes128CbcDecrypt(Bytes{}, kKey, kIv).ok());
    EXPECT_FALSE(aes128CbcDecrypt(ByteView(cipher).first(15), kKey, kIv).ok());
    // A wrong key garbles the padding of this text.
    EXPECT_FALSE(aes128CbcDecrypt(cipher, hex("000102030405060708090a0b0c0d0e0f"), kIv).ok());
    // Flipping a bit of the IV flips the same bit of the only block: its last
    // byte turns from padding 03 into 02, which the byte before contradicts.
    Bytes iv = kIv;
    iv.back() ^= 0x01;
    EXPECT_FALSE(aes128CbcDecrypt(cipher, kKey, iv).ok());
}

}  // namespace
}  // namespace platform::codec
