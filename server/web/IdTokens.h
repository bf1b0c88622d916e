#pragma once
// OpenID Connect ID tokens signed with ES256: issued by the local identity
// provider, checked by the web server's social logins.
//
// `IdTokenVerifier` accepts a token only when all of these hold: it is a
// compact JWS whose header names ES256 (no other algorithm, never "none")
// and the id of a key of the issuer's published key set; the signature is
// that key's; `iss` is the expected issuer; `aud` is the expected client id
// (or a list holding it); `exp` is in the future and `iat` not in it, both
// with `leeway` for clocks that differ; `sub` is present; and `nonce` equals
// the one the caller expects. Its refusals say which rule failed (for the
// log); players see one plain message. Thread-safe after construction.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/web/SigningKey.h"

namespace server::web {

struct IdClaims {
    std::string issuer;
    std::string subject;
    std::string audience;
    std::string nonce;
    std::int64_t issuedAt = 0;   // seconds since 1970
    std::int64_t expiresAt = 0;  // seconds since 1970
    std::string email;
    bool emailVerified = false;
    std::string name;
    std::string givenName;
    std::string familyName;
    std::string picture;
};

// The claims as a signed token (header: alg ES256, typ JWT, kid).
platform::Result<std::string> issueIdToken(const SigningKey& key, const IdClaims& claims);

class IdTokenVerifier {
  public:
    struct Expected {
        std::string issuer;
        std::string audience;
        std::chrono::seconds leeway{60};
    };

    // `jwks` is the issuer's key set document ({"keys": [JWK, ...]}); keys
    // that are not P-256 signing keys are left out.
    IdTokenVerifier(const Json& jwks, Expected expected, WallClock clock);

    platform::Result<IdClaims> verify(std::string_view token, std::string_view nonce) const;
    std::size_t keyCount() const { return keys_.size(); }

  private:
    std::vector<VerifyingKey> keys_;
    Expected expected_;
    WallClock clock_;
};

}  // namespace server::web
