/*
 * Fixes the behaviour of the cipher used for cached texts: hashing, hex parsing, key derivation,
 * and encryption to base64 and back. Known values guard the stored format, while round trips and
 * refusals check that bad input or settings end in a failed result.
 */
#include "session/Encrypt.h"

#include <gtest/gtest.h>

#include "platform/codec/Hex.h"

namespace LudoGame {
namespace {

using platform::codec::bytesToHex;

TEST(Encrypt, Sha256Texts) {
    EXPECT_EQ(Encrypt::sha256_hash(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Encrypt::sha256_hash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Encrypt, HexStringToByteArray) {
    struct Case {
        const char* text;
        bool ok;
        const char* lowerHex;
    };
    // Both letter cases are accepted and empty text gives zero bytes. An odd number of digits, as
    // in "3b9", or a character that is no hex digit, such as a space, fails the whole conversion.
    const Case cases[] = {
        {"", true, ""},     {"3b9f", true, "3b9f"}, {"3B9F", true, "3b9f"},
        {"3b9", false, ""}, {"zz", false, ""},      {"3b 9f", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto bytes = Encrypt::HexStringToByteArray(c.text);
        ASSERT_EQ(bytes.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(bytesToHex(*bytes), c.lowerHex);
        }
    }
}

TEST(Encrypt, DefaultSettingsGiveTheKnownKeyAndCipherText) {
    const Encrypt encrypt;
    EXPECT_EQ(bytesToHex(encrypt.GenerateKey(encrypt.settings().Encryptionkey)),
              "c62cf57345e2957d1dcd60c342dbfe39");
    // What every installation has stored: it must keep decrypting.
    EXPECT_EQ(encrypt.ToEncryptCry(R"({"v":-1,"data":"Y"})").valueOr(""),
              "YfmTYHzQKxeVMYWGNXnlvyA3+KVV08mtgpuxtpjPSZE=");
    EXPECT_EQ(encrypt.ToDecryptCry("YfmTYHzQKxeVMYWGNXnlvyA3+KVV08mtgpuxtpjPSZE=").valueOr(""),
              R"({"v":-1,"data":"Y"})");
    // Padding always adds at least one byte, so empty text still fills one 16-byte block, which is
    // 24 characters in base64.
    EXPECT_EQ(encrypt.ToEncryptCry("").valueOr("-"), "OyU5Yjdk9Hv/7I9FYsdEfw==");
}

TEST(Encrypt, RoundTripsAndRefusals) {
    const Encrypt encrypt;
    // The 16-byte text ends exactly on a block boundary, where padding adds a whole further block.
    // The last text has multi-byte UTF-8 characters, so its byte count differs from its character
    // count.
    for (const std::string& text : {std::string(), std::string("exactly 16 bytes"),
                                    std::string(1000, 'x'), std::string("नमस्ते \"ludo\" ₹")}) {
        const auto cipher = encrypt.ToEncryptCry(text);
        ASSERT_TRUE(cipher.ok());
        EXPECT_EQ(encrypt.ToDecryptCry(*cipher).valueOr("<failed>"), text);
    }
    const std::string stored =
        encrypt.ToEncryptCry("a secret record of three blocks, or so").value();
    EXPECT_FALSE(encrypt.ToDecryptCry("not base64!").ok());
    EXPECT_FALSE(encrypt.ToDecryptCry("AAAA").ok());  // 3 bytes: not whole blocks
    // 24 base64 characters decode to 18 bytes, which is one block and a piece of the next.
    EXPECT_FALSE(encrypt.ToDecryptCry(stored.substr(0, 24)).ok());

    CacheCipherSettings other;
    other.Encryptionkey = "another password";
    const auto mismatched = Encrypt(other).ToDecryptCry(stored);
    // A wrong key can by chance leave padding that looks valid, so the test accepts either a
    // failure or a different text.
    EXPECT_TRUE(!mismatched.ok() || *mismatched != "a secret record of three blocks, or so");
}

TEST(Encrypt, BrokenSettingsFailInsteadOfGuessing) {
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type.
    for (auto change : {+[](CacheCipherSettings& s) { s.iv = "3b9f"; },
                        +[](CacheCipherSettings& s) { s.iv = "not hex at all, not hex at all!!"; },
                        +[](CacheCipherSettings& s) { s.iterations = 0; }}) {
        CacheCipherSettings settings;
        change(settings);
        // Construction goes through even with broken settings; the failure shows in the results of
        // the calls below.
        const Encrypt encrypt(settings);
        EXPECT_FALSE(encrypt.ToEncryptCry("x").ok());
        // This is the cipher text of "" under the default settings, so the refusal comes from the
        // changed settings and not from the input.
        EXPECT_FALSE(encrypt.ToDecryptCry("OyU5Yjdk9Hv/7I9FYsdEfw==").ok());
    }
}

}  // namespace
}  // namespace LudoGame
