// The identity provider's ES256 key: kept in its file across starts, its
// public half read back from the JWK it publishes, and signatures that
// verify only unchanged.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/codec/Base64.h"
#include "server/common/SecureRandom.h"
#include "server/web/SigningKey.h"

namespace server::web {
namespace {

TEST(SigningKey, IsKeptInItsFileAndVerifiesThroughItsJwk) {
    const auto folder = std::filesystem::temp_directory_path() / ("ludo-key-" + randomHex(6));
    const auto file = folder / "idp-key.pem";
    auto made = SigningKey::loadOrCreate(file);
    ASSERT_TRUE(made) << made.error();
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto again = SigningKey::loadOrCreate(file);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->keyId(), made->keyId()) << "a new key on the second start";
    EXPECT_EQ(made->publicJwk()["kid"], made->keyId());

    auto verifying = VerifyingKey::fromJwk(made->publicJwk());
    ASSERT_TRUE(verifying) << verifying.error();
    EXPECT_EQ(verifying->keyId(), made->keyId());
    auto signature = made->sign("header.payload");
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->size(), 64u);
    EXPECT_TRUE(verifying->verify("header.payload", *signature));
    EXPECT_FALSE(verifying->verify("header.payloaD", *signature));
    auto flipped = *signature;
    flipped[10] ^= 1;
    EXPECT_FALSE(verifying->verify("header.payload", flipped));
    EXPECT_FALSE(verifying->verify("header.payload", {signature->data(), 63}));

    std::ofstream(folder / "broken.pem") << "-----BEGIN PRIVATE KEY-----\nAAAA\n";
    EXPECT_FALSE(SigningKey::loadOrCreate(folder / "broken.pem"));
    std::filesystem::remove_all(folder);
}

TEST(SigningKey, RefusesJwksThatAreNoP256Points) {
    auto key = SigningKey::generate();
    ASSERT_TRUE(key);
    const Json good = key->publicJwk();
    const auto changed = [&](const char* member, Json value) {
        Json j = good;
        j[member] = std::move(value);
        return j;
    };
    const Json cases[] = {
        changed("kty", "RSA"),
        changed("crv", "P-384"),
        changed("x", "AAAA"),
        // A point that is not on the curve.
        changed("y", platform::codec::base64UrlEncode(platform::codec::Bytes(32, 1))),
        Json::array(),
    };
    for (const Json& jwk : cases) {
        SCOPED_TRACE(jwk.dump());
        EXPECT_FALSE(VerifyingKey::fromJwk(jwk));
    }
}

}  // namespace
}  // namespace server::web
