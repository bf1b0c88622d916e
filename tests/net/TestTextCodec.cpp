/*
 * Checks the two layers a message text can pass through, gzip and AES-128-CBC, each of which gives
 * base64 text. Round trips show that both directions agree, broken input has to come back as an
 * error result, and a direct call of the platform cipher fixes how a key text becomes key bytes.
 * The interop tests run shell pipelines in both directions, so they need base64, gzip and openssl
 * on the machine.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/CryptoUtils.h"
#include "net/GZipUtils.h"
#include "platform/codec/Aes128Cbc.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hex.h"

namespace VNT {
namespace {

namespace codec = platform::codec;

const std::string kMessage = R"({"_URI":"UPDATE_PLAYER_EVENT","param":{"name":"Asha नमस्ते","n":3}})";

TEST(GZipUtils, RoundTripsAndRefusesBrokenInput) {
    // Even the empty text has a gzip form with header and trailer, so it must survive the trip.
    // The long run of one letter covers output far bigger than its compressed input.
    for (const std::string& text : {std::string(), kMessage, std::string(100000, 'a')}) {
        auto zipped = GZipUtils::zip(text);
        ASSERT_TRUE(zipped.ok());
        EXPECT_EQ(zipped->find_first_of("\r\n"), std::string::npos);
        auto back = GZipUtils::UnZip(*zipped);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, text);
    }
    EXPECT_FALSE(GZipUtils::UnZip("not base64!").ok());
    EXPECT_FALSE(GZipUtils::UnZip(codec::base64Encode(codec::bytesOf("plain, not gzip"))).ok());
    auto zipped = GZipUtils::zip(kMessage);
    // Twelve base64 characters hold nine bytes, less than the ten-byte gzip header, so the stream
    // ends before any compressed data.
    EXPECT_FALSE(GZipUtils::UnZip(zipped->substr(0, 12)).ok());  // truncated stream
}

// Key and IV are the same 16 bytes: the key text's first 16 UTF-8 bytes,
// zero-filled on the right.
TEST(CryptoUtils, KeyIsTheFirstSixteenBytesZeroFilled) {
    struct Case {
        std::string keyText;
        std::string keyHex;
    };
    // The cut counts bytes, not characters: é is c3 a9, so eight of the nine fill the key and the
    // ninth is dropped. "abc" is followed by thirteen zero bytes.
    const Case cases[] = {
        {"0123456789abcdefEXTRA", "30313233343536373839616263646566"},
        {"abc", "61626300000000000000000000000000"},
        {"", "00000000000000000000000000000000"},
        {"ééééééééé", "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"},
    };
    for (const Case& c : cases) {
        const CryptoUtils crypto(c.keyText);
        const auto key = codec::hexToBytes(c.keyHex);
        ASSERT_TRUE(key.ok());
        // Encrypting with the platform cipher, with the key as IV too, pins the key rule itself; a
        // round trip alone would pass with any rule that both directions share.
        auto expected = codec::aes128CbcEncrypt(codec::bytesOf(kMessage), *key, *key);
        ASSERT_TRUE(expected.ok());
        auto sealed = crypto.Encrypt(kMessage);
        ASSERT_TRUE(sealed.ok());
        EXPECT_EQ(*sealed, codec::base64Encode(*expected)) << c.keyText;
        auto opened = crypto.Decrypt(*sealed);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(*opened, kMessage);
    }
}

TEST(CryptoUtils, RefusesWhatItCannotDecrypt) {
    const CryptoUtils crypto("right key");
    auto sealed = crypto.Encrypt(kMessage);
    ASSERT_TRUE(sealed.ok());
    EXPECT_FALSE(CryptoUtils("wrong key").Decrypt(*sealed).ok());
    EXPECT_FALSE(crypto.Decrypt("%%%").ok());
    // Five bytes are not a whole 16-byte block. The empty text below is refused as well, since
    // padding always adds at least one byte and no valid cipher text is empty.
    EXPECT_FALSE(crypto.Decrypt(codec::base64Encode(codec::bytesOf("short"))).ok());
    EXPECT_FALSE(crypto.Decrypt("").ok());
}

// The codec against the standard tools: `openssl enc` and `gunzip`.
class CodecInterop : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test and process: ctest runs test cases in parallel.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            std::filesystem::path(::testing::TempDir()) /
            ("ludo-codec-interop-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    void writeFile(const char* name, const std::string& content) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a command reads it.
        std::ofstream(path(name), std::ios::binary) << content;
    }
    std::string readFile(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // A shell pipeline reports the status of its last command, so a failure further up may show
    // only when the contents are compared.
    int run(const std::string& command) const { return std::system(command.c_str()); }

    std::filesystem::path dir_;
};

TEST_F(CodecInterop, OursDecodeWithTheStandardTools) {
    const CryptoUtils crypto("0123456789abcdefEXTRA");
    auto zipped = GZipUtils::zip(kMessage);
    ASSERT_TRUE(zipped.ok());
    auto sealed = crypto.Encrypt(*zipped);
    ASSERT_TRUE(sealed.ok());
    writeFile("sealed.txt", *sealed);
    const std::string hex = "30313233343536373839616263646566";
    // Peels the layers from the outside in: base64, AES, the inner base64, then gzip. The hex is
    // the first sixteen characters of the key text, so EXTRA plays no part.
    ASSERT_EQ(run("base64 -d " + path("sealed.txt") + " | openssl enc -d -aes-128-cbc -K " + hex +
                  " -iv " + hex + " | base64 -d | gunzip > " + path("plain.txt")),
              0);
    EXPECT_EQ(readFile("plain.txt"), kMessage);
}

TEST_F(CodecInterop, TheStandardToolsDecodeWithOurs) {
    writeFile("plain.txt", kMessage);
    const std::string hex = "61626300000000000000000000000000";
    // The option -w0 keeps base64 from wrapping its lines. gzip also stores the file name in its
    // header, an optional field that UnZip has to get past.
    ASSERT_EQ(run("gzip -c " + path("plain.txt") + " | base64 -w0 | openssl enc -aes-128-cbc -K " +
                  hex + " -iv " + hex + " | base64 -w0 > " + path("sealed.txt")),
              0);
    auto zipped = CryptoUtils("abc").Decrypt(readFile("sealed.txt"));
    ASSERT_TRUE(zipped.ok()) << zipped.error();
    auto plain = GZipUtils::UnZip(*zipped);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(*plain, kMessage);
}

}  // namespace
}  // namespace VNT
