/*
 * Compares the hash functions with known results written as hex. Digests, derived keys and MACs
 * come back as raw bytes and go through bytesToHex, apart from sha256Hex, which gives the text
 * itself. The HMAC test also uses the keyed object, which takes the key and a fixed message start
 * once and then finishes several messages.
 */
#include "platform/codec/Hash.h"

#include <gtest/gtest.h>

#include "platform/codec/Hex.h"

namespace platform::codec {
namespace {

TEST(Sha256, GivesLowerCaseHexOfTheKnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // UTF-8 bytes of the text, not code units of some other encoding.
    EXPECT_EQ(sha256Hex("\xe2\x82\xb9"),  // "₹"
              bytesToHex(sha256(Bytes{0xe2, 0x82, 0xb9})));
}

TEST(Pbkdf2HmacSha1, MatchesTheStandardVectors) {
    // SHA-1 yields 20 bytes per block, so the 25-byte case needs a second block cut to 5 bytes.
    // The views with an explicit length carry a NUL inside password and salt, which must be hashed
    // like other bytes.
    const struct {
        std::string_view password;
        std::string_view salt;
        int iterations;
        std::size_t length;
        std::string_view hex;
    } cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string_view("pass\0word", 9), std::string_view("sa\0lt", 5), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(bytesToHex(pbkdf2HmacSha1(c.password, bytesOf(c.salt), c.iterations, c.length)),
                  c.hex);
    }
}

TEST(HmacSha256, MatchesTheRfc4231Vectors) {
    struct Case {
        Bytes key;
        std::string data;
        const char* mac;
    };
    const Case cases[] = {
        {Bytes(20, 0x0b), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Bytes{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the block is hashed first.
        {Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesToHex(hmacSha256(c.key, bytesOf(c.data))), c.mac) << c.data;
        // The same MAC with the message split between the fixed start and the end.
        const auto half = c.data.size() / 2;
        // "Hi There" is split into "Hi T" for the constructor and "here" for mac(). The result
        // must equal that of the whole message, since HMAC hashes the parts as one run of bytes.
        HmacSha256 keyed(c.key, bytesOf(std::string_view(c.data).substr(0, half)));
        EXPECT_EQ(bytesToHex(keyed.mac(bytesOf(std::string_view(c.data).substr(half)))), c.mac);
        // The same call again must give the same MAC: mac() may not use up or change the state
        // kept from the constructor.
        EXPECT_EQ(bytesToHex(keyed.mac(bytesOf(std::string_view(c.data).substr(half)))), c.mac)
            << "a second message under the same key";
    }
}

}  // namespace
}  // namespace platform::codec
