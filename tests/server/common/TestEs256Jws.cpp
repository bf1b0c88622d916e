// Signed tokens: what one key signs the same key's public half accepts, and
// nothing else gets through: another key, an edited payload or signature, an
// algorithm other than ES256 (also "none"), a malformed token. The key pair
// files are made once and reused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/codec/Base64.h"
#include "server/common/Es256Jws.h"
#include "server/common/SecureRandom.h"

namespace server {
namespace {

using platform::codec::base64UrlDecode;
using platform::codec::base64UrlEncode;
using platform::codec::bytesOf;

// Gives every test an empty folder with a random name, so key files are neither shared between
// tests nor left over from earlier runs. A test that asks for the same name twice gets the same
// files, and with them the same keys.
class Es256Jws : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ludo-jws-" + randomHex(6));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A key pair in the test's folder under `name`.
    std::pair<Es256Signer, Es256Verifier> keys(const std::string& name) {
        const auto privateFile = folder / (name + "-key.pem");
        const auto publicFile = folder / (name + "-public.pem");
        // Makes the files only where they are not there yet; a second call with the same name must
        // leave them as they are.
        const auto made = ensureEs256KeyPair(privateFile, publicFile);
        EXPECT_TRUE(made) << made.error();
        auto signer = Es256Signer::fromPemFile(privateFile);
        auto verifier = Es256Verifier::fromPemFile(publicFile);
        EXPECT_TRUE(signer && verifier);
        return {std::move(signer).value(), std::move(verifier).value()};
    }

    // Encodes raw text as one token segment, which lets a test build headers and payloads that the
    // signer itself would not produce.
    static std::string segment(std::string_view text) { return base64UrlEncode(bytesOf(text)); }

    std::filesystem::path folder;
};

const Json kClaims = {{"orderId", "LTS.1"}, {"productId", "chips_5000"}, {"price", "49.00"}};

TEST_F(Es256Jws, TheKeysPublicHalfAcceptsWhatItSigned) {
    auto [signer, verifier] = keys("store");
    const auto token = signer.sign(kClaims);
    ASSERT_TRUE(token) << token.error();
    const auto payload = verifier.verify(*token);
    ASSERT_TRUE(payload) << payload.error();
    EXPECT_EQ(*payload, kClaims);
    // ECDSA signs with fresh randomness: two tokens of one payload differ,
    // and both are good.
    const auto again = signer.sign(kClaims);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *token);
    EXPECT_TRUE(verifier.verify(*again));
    EXPECT_FALSE(signer.sign(Json::array({1, 2})));  // payloads are objects
}

TEST_F(Es256Jws, TheKeyFilesAreKeptAcrossStartsAndThePrivateOneIsPrivate) {
    auto [signer, verifier] = keys("store");
    auto [sameSigner, sameVerifier] = keys("store");
    // The first signer's token is checked with the second verifier. Had the second call made new
    // keys, this would fail.
    EXPECT_TRUE(sameVerifier.verify(*signer.sign(kClaims)));
    // The mask drops special bits such as setuid, and the equality then demands exactly 0600: a
    // single group or other bit fails the test.
    EXPECT_EQ(std::filesystem::status(folder / "store-key.pem").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(Es256Verifier::fromPemFile(folder / "missing.pem"));
    // The frame is proper PEM and AAAA is valid base64, but it decodes to three zero bytes, so the
    // refusal must come from reading the key itself.
    EXPECT_FALSE(
        Es256Verifier::fromPem("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
}

TEST_F(Es256Jws, RefusesEveryTokenItDidNotSignAsItIs) {
    auto [signer, verifier] = keys("store");
    auto [otherSigner, otherVerifier] = keys("forger");
    const std::string token = *signer.sign(kClaims);
    // The base64url alphabet has no dot, so the first and the last dot are the only two and cut
    // the token into header, payload and signature.
    const auto dot1 = token.find('.');
    const auto dot2 = token.rfind('.');
    const std::string header = token.substr(0, dot1);
    const std::string payload = token.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string signature = token.substr(dot2 + 1);
    const Json edited = {{"orderId", "LTS.1"}, {"productId", "chips_100000"}, {"price", "49.00"}};
    std::string flipped = signature;
    // Swapping A and B always changes the character. Position 10 lies well inside the signature;
    // in the last character some bits are padding, and changing only those might leave the decoded
    // bytes the same.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // The signature is decoded, shortened and encoded again, so the segment stays well-formed
    // base64url and only its length is wrong: 63 bytes where ES256 has 64.
    const auto raw = base64UrlDecode(signature);
    ASSERT_TRUE(raw);
    const std::string shortSignature =
        base64UrlEncode(platform::codec::ByteView(raw->data(), raw->size() - 1));

    // Apart from the other key's token and the empty one, the cases are built from parts of one
    // good token, so each shows what a single kind of change does.
    const struct {
        const char* what;
        std::string token;
    } cases[] = {
        {"another key's token", *otherSigner.sign(kClaims)},
        {"an edited payload", header + "." + segment(edited.dump()) + "." + signature},
        {"a changed signature", header + "." + payload + "." + flipped},
        {"a signature one byte short", header + "." + payload + "." + shortSignature},
        {"no signature", header + "." + payload + "."},
        {"alg none", segment(R"({"alg":"none"})") + "." + payload + "."},
        {"alg HS256", segment(R"({"alg":"HS256","typ":"JWT"})") + "." + payload + "." + signature},
        {"no alg", segment(R"({"typ":"JWT"})") + "." + payload + "." + signature},
        {"padding in a segment", header + "=." + payload + "." + signature},
        {"two segments", header + "." + payload},
        {"four segments", token + "." + signature},
        {"a payload that is not an object", header + "." + segment("[1]") + "." + signature},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(verifier.verify(c.token));
    }
    // The other key's token passes with its own verifier, so the first case was refused for its
    // key and not because the token was bad.
    EXPECT_TRUE(otherVerifier.verify(*otherSigner.sign(kClaims)));
}

}  // namespace
}  // namespace server
