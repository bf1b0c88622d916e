/*
 * Turns a set of claims into a signed ES256 token, and turns such a token back into claims once it
 * has been checked. Issuing builds the header and payload as JSON and signs their encoded text.
 * The verifier's constructor picks the usable keys out of a key set; `verify` then takes a token
 * through format, algorithm, key, signature and claim checks in that order and stops at the first
 * that fails.
 */
#include "server/web/IdTokens.h"

#include "platform/codec/Jws.h"

namespace server::web {

namespace {

platform::Error refused(std::string_view why) {
    return platform::Error{"ID token refused: " + std::string(why)};
}

using platform::codec::textMember;

// A NumericDate: whole seconds (a JSON number without a fraction).
std::optional<std::int64_t> seconds(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    // A number written as 1.7e9 arrives as floating point and becomes 1700000000 here. The range
    // is tested before the cast because converting a double that does not fit the integer is
    // undefined.
    if (it->is_number_float()) {
        const double value = it->get<double>();
        if (value >= 0 && value < 1e12) return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

bool audienceHolds(const Json& aud, const std::string& expected) {
    if (aud.is_string()) return aud.get<std::string>() == expected;
    if (!aud.is_array()) return false;
    // Entries that are not strings are skipped, and an empty list matches nothing.
    for (const auto& entry : aud) {
        if (entry.is_string() && entry.get<std::string>() == expected) return true;
    }
    return false;
}

}  // namespace

platform::Result<std::string> issueIdToken(const SigningKey& key, const IdClaims& claims) {
    Json header = Json::object();
    header["alg"] = "ES256";
    header["typ"] = "JWT";
    header["kid"] = key.keyId();
    Json payload = Json::object();
    payload["iss"] = claims.issuer;
    payload["sub"] = claims.subject;
    payload["aud"] = claims.audience;
    payload["iat"] = claims.issuedAt;
    payload["exp"] = claims.expiresAt;
    // Optional claims are left out when empty, and `email_verified` goes only with an email.
    if (!claims.nonce.empty()) payload["nonce"] = claims.nonce;
    if (!claims.email.empty()) {
        payload["email"] = claims.email;
        payload["email_verified"] = claims.emailVerified;
    }
    if (!claims.name.empty()) payload["name"] = claims.name;
    if (!claims.givenName.empty()) payload["given_name"] = claims.givenName;
    if (!claims.familyName.empty()) payload["family_name"] = claims.familyName;
    if (!claims.picture.empty()) payload["picture"] = claims.picture;
    const std::string input = platform::codec::jwsSigningInput(header, payload);
    auto signature = key.sign(input);
    if (!signature) return platform::Error{signature.error()};
    return platform::codec::compactJws(input, *signature);
}

IdTokenVerifier::IdTokenVerifier(const Json& jwks, Expected expected, WallClock clock)
    : expected_(std::move(expected)), clock_(std::move(clock)) {
    const auto list = jwks.is_object() ? jwks.find("keys") : jwks.end();
    // Without a "keys" array no key is kept, so `verify` can accept no token.
    if (list == jwks.end() || !list->is_array()) return;
    for (const auto& jwk : *list) {
        if (textMember(jwk, "use") != "" && textMember(jwk, "use") != "sig") continue;
        if (auto key = VerifyingKey::fromJwk(jwk)) {
            // A key published under another id would never be found by it.
            if (textMember(jwk, "kid").empty() || textMember(jwk, "kid") == key->keyId())
                keys_.push_back(std::move(*key));
        }
    }
}

platform::Result<IdClaims> IdTokenVerifier::verify(std::string_view token,
                                                   std::string_view nonce) const {
    auto jws = platform::codec::readCompactJws(token);
    if (!jws) return refused(jws.error());
    if (textMember(jws->header, "alg") != "ES256") return refused("algorithm is not ES256");
    const std::string kid = textMember(jws->header, "kid");
    const VerifyingKey* key = nullptr;
    for (const auto& k : keys_) {
        if (k.keyId() == kid) key = &k;
    }
    if (!key) return refused("unknown key");
    // The signature is checked before any claim is read, so the refusals below concern only what
    // the key's holder signed.
    if (!key->verify(jws->signingInput, jws->signature)) return refused("bad signature");

    const Json& c = jws->payload;
    IdClaims claims;
    claims.issuer = textMember(c, "iss");
    claims.subject = textMember(c, "sub");
    claims.nonce = textMember(c, "nonce");
    if (claims.issuer != expected_.issuer) return refused("wrong issuer");
    const auto aud = c.find("aud");
    if (aud == c.end() || !audienceHolds(*aud, expected_.audience))
        return refused("wrong audience");
    claims.audience = expected_.audience;
    const auto exp = seconds(c, "exp");
    const auto iat = seconds(c, "iat");
    if (!exp || !iat) return refused("no expiry or issue time");
    // The clock counts milliseconds, the claims seconds.
    const std::int64_t now = clock_() / 1000;
    const std::int64_t leeway = expected_.leeway.count();
    // With `exp` 1000 and a leeway of 60, the token passes at 1059 and is refused at 1060; with
    // `iat` 1000 it passes from 940 on.
    if (*exp + leeway <= now) return refused("expired");
    if (*iat - leeway > now) return refused("issued in the future");
    claims.expiresAt = *exp;
    claims.issuedAt = *iat;
    if (claims.subject.empty()) return refused("no subject");
    // An empty expected nonce is refused outright; otherwise it would equal the empty text of a
    // token without a nonce.
    if (nonce.empty() || claims.nonce != nonce) return refused("wrong nonce");
    claims.email = textMember(c, "email");
    const auto verified = c.find("email_verified");
    // Only the JSON boolean true counts; the string "true" leaves the email unverified.
    claims.emailVerified = verified != c.end() && verified->is_boolean() && verified->get<bool>();
    claims.name = textMember(c, "name");
    claims.givenName = textMember(c, "given_name");
    claims.familyName = textMember(c, "family_name");
    claims.picture = textMember(c, "picture");
    return claims;
}

}  // namespace server::web
