#pragma once
// The local identity provider: a small OpenID Connect provider inside the
// reference backend that stands in for Google Sign-In and Facebook Login,
// which a desktop build and the tests cannot reach. It speaks the protocol
// those services speak to native apps:
//
// - discovery (`.well-known/openid-configuration`) and the key set (JWKS);
// - the authorization-code flow with PKCE (RFC 7636, S256 only) for public
//   native clients whose redirect is a loopback address (RFC 8252 7.3:
//   "http://127.0.0.1:<port>/..." or "http://[::1]:<port>/..."): a sign-in
//   page lists the test identities and has a form to make a new one; the
//   choice sends the browser back to the app with a one-time code;
// - the token endpoint, which trades the code and its PKCE verifier for an
//   ES256-signed ID token (audience: the client id) and an access token;
// - "me" and "me/friends" in the shape of the Facebook Graph API, for the
//   access token.
//
// The clients are the app's Google client id and Facebook app id. The test
// identities have no passwords: this is a development stand-in. A request
// that cannot be trusted with a redirect (unknown client, a redirect that
// is not loopback) is answered with an error page and never redirected.
//
// Not the transport: requests come in as parameter pairs, replies go out as
// `PageReply`. Thread-safe: every call holds the lock of its own database
// connection.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/codec/Json.h"
#include "server/common/Database.h"
#include "server/web/IdTokens.h"
#include "server/web/IdentityStore.h"
#include "server/web/PageReply.h"
#include "server/web/RequestSignature.h"
#include "server/web/SigningKey.h"

namespace server::web {

struct ProviderClients {
    std::string googleClientId;
    std::string facebookAppId;
};

class IdentityProvider {
  public:
    static constexpr std::int64_t kCodeLifetimeMs = 5 * 60 * 1000;
    static constexpr std::int64_t kTokenLifetimeMs = 60 * 60 * 1000;

    // `issuer` is the provider's address without a trailing "/" (the web
    // server's base address + "idp").
    IdentityProvider(std::unique_ptr<Database> db, SigningKey key, std::string issuer,
                     ProviderClients clients, WallClock clock);

    const std::string& issuer() const { return issuer_; }
    // {"keys": [the signing key's JWK]}
    const Json& keySet() const { return keySet_; }

    PageReply discovery() const;
    PageReply jwks() const;
    // GET authorize: the sign-in page for a valid authorization request.
    PageReply authorizePage(const Pairs& query);
    // POST authorize: an identity chosen (`subject`), made (`first_name`,
    // `last_name`, `email`) or the sign-in cancelled (`cancel`).
    PageReply authorizeChoice(const Pairs& form);
    // POST token: grant_type=authorization_code, code, redirect_uri,
    // client_id, code_verifier.
    PageReply token(const Pairs& form);
    // GET me / me/friends with "Authorization: Bearer <access token>".
    PageReply me(std::string_view authorization, const Pairs& query);
    PageReply friends(std::string_view authorization, const Pairs& query);

  private:
    struct Request;
    // The request's parameters checked, or an error for the page.
    platform::Result<Request> checkRequest(const Pairs& params) const;
    std::optional<Identity> bearer(std::string_view authorization);
    PageReply redirect(const Request& request, const Pairs& parameters) const;

    std::mutex mutex_;
    std::unique_ptr<Database> db_;
    SigningKey key_;
    std::string issuer_;
    ProviderClients clients_;
    WallClock clock_;
    IdentityStore store_;
    Json keySet_;
};

}  // namespace server::web
