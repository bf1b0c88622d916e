/*
 * Checks that a compact token written from a header, payload and signature reads back unchanged,
 * and that malformed tokens give an error result instead of a value.
 */
#include "platform/codec/Jws.h"

#include <gtest/gtest.h>

#include "platform/codec/Base64.h"

namespace platform::codec {
namespace {

std::string part(std::string_view json) {
    return base64UrlEncode(bytesOf(json));
}

TEST(Jws, TakesACompactTokenApart) {
    Json header = {{"alg", "ES256"}, {"kid", "k1"}};
    Json payload = {{"sub", "42"}, {"nonce", "n"}};
    const std::string input = jwsSigningInput(header, payload);
    const Bytes signature = {1, 2, 3, 250};
    const auto jws = readCompactJws(compactJws(input, signature));
    ASSERT_TRUE(jws) << jws.error();
    EXPECT_EQ(jws->header, header);
    EXPECT_EQ(jws->payload, payload);
    // A signature is checked over the exact encoded text, so the reader must hand back the signing
    // input byte for byte.
    EXPECT_EQ(jws->signingInput, input);
    EXPECT_EQ(jws->signature, signature);
}

TEST(Jws, RefusesWhatIsNotThreeParts) {
    const std::string h = part(R"({"alg":"ES256"})");
    const std::string p = part(R"({"sub":"1"})");
    // AQ is the base64url form of the single byte 1, so where it appears the signature is well
    // formed and the fault lies elsewhere in the token.
    const std::string cases[] = {
        "",
        h,
        h + "." + p,
        h + "." + p + ".AQ.AQ",
        part("[1]") + "." + p + ".AQ",       // header not an object
        h + "." + part("\"text\"") + ".AQ",  // payload not an object
        h + "." + part("{nope") + ".AQ",     // payload not JSON
        h + "=." + p + ".AQ",                // padded
        h + "." + p + ".A+",                 // standard alphabet
        h + "." + p + "." + std::string(kMaxJwsLength, 'A'),
    };
    for (const std::string& token : cases) {
        SCOPED_TRACE(token.substr(0, 80));
        EXPECT_FALSE(readCompactJws(token));
    }
}

}  // namespace
}  // namespace platform::codec
