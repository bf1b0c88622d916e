#pragma once
// The tables of the local identity provider: the people one can sign in as
// (a few test identities, and those made on its sign-in page), the
// authorization codes waiting to be exchanged and the access tokens of the
// provider's "me" API. Codes and tokens are kept only as SHA-256 hashes.
// Every outside value is bound to a prepared statement. Not thread-safe:
// one owner at a time (the provider serialises its calls).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server::web {

struct Identity {
    std::string subject;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string name() const { return lastName.empty() ? firstName : firstName + " " + lastName; }
};

// What an authorization code stands for, until it is exchanged.
struct AuthorizationGrant {
    std::string clientId;
    std::string redirectUri;
    std::string challenge;  // the PKCE S256 code challenge
    std::string nonce;
    std::string scope;
    std::string subject;
    std::int64_t expiresAt = 0;
};

class IdentityStore {
  public:
    IdentityStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    // The test identities, when the table is empty.
    void seedDefaults();
    std::vector<Identity> identities(int limit = 50);
    std::optional<Identity> identity(std::string_view subject);
    // A new identity with a fresh subject; refused with a message.
    platform::Result<Identity> create(std::string_view firstName, std::string_view lastName,
                                      std::string_view email);

    // A new code for `grant`: the code itself (only its hash is stored).
    platform::Result<std::string> issueCode(const AuthorizationGrant& grant);
    // The grant of `code`, which is spent by this call whatever follows.
    std::optional<AuthorizationGrant> takeCode(std::string_view code);

    platform::Result<std::string> issueAccessToken(std::string_view subject,
                                                   std::string_view clientId,
                                                   std::int64_t expiresAt);
    // The subject of a live access token.
    std::optional<std::string> subjectOfAccessToken(std::string_view token);

  private:
    // Runs `sql`, a DELETE of rows whose expiry (`?`) has passed.
    void purgeExpired(const char* sql);

    Database& db_;
    WallClock clock_;
};

}  // namespace server::web
