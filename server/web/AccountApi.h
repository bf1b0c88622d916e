#pragma once
// The web endpoints of the account's own affairs: confirming the e-mail
// address and the mobile number with one-time codes, signing in with a
// Google or Facebook ID token, and deleting the account.
//
// A social sign-in trusts nothing of the app's form but the ID token and
// the nonce the app made for it: the token must pass `IdTokenVerifier`
// (signature against the provider's key set, issuer, audience = the app's
// client id of that service, expiry, the nonce) and each nonce is taken
// once, so a token cannot be played again. The identity (subject, e-mail,
// name) comes from the token; the form's `email` and `socialId` are never
// read. A refused token stores nothing. A good one signs in the linked
// account or opens a new one, and the reply's `data` is an access token
// for the game server.
//
// Not the transport (see WebServer). Thread-safe: every call holds the lock
// of its own database connection.

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/codec/Json.h"
#include "server/common/AccountLifecycle.h"
#include "server/common/AccountStore.h"
#include "server/common/ContactVerification.h"
#include "server/common/Database.h"
#include "server/common/MessageOutbox.h"
#include "server/common/SocialAccounts.h"
#include "server/web/IdTokens.h"
#include "server/web/RequestSignature.h"

namespace server::web {

using Json = platform::codec::Json;

class AccountApi {
  public:
    struct Verifiers {
        IdTokenVerifier google;
        IdTokenVerifier facebook;
    };

    AccountApi(std::unique_ptr<Database> db, WallClock clock, Verifiers verifiers, Money startChips,
               VerificationSettings verification = {});

    Json sendEmailCode(const Pairs& params);
    Json verifyEmailCode(const Pairs& params);
    Json sendMobileCode(const Pairs& params);
    Json verifyMobileCode(const Pairs& params);
    Json googleLogin(const Pairs& params);
    Json facebookLogin(const Pairs& params);
    Json deleteAccount(const Pairs& params);

  private:
    enum class Service { Google, Facebook };
    Json socialLogin(Service service, const Pairs& params);
    Json sendCode(Channel channel, const Pairs& params, const std::string& address, bool valid,
                  std::string_view invalid);
    Json verifyCode(Channel channel, const Pairs& params);
    platform::Result<Account> authorize(const Pairs& params);
    // Takes the nonce; false when it was taken before.
    bool takeNonce(std::string_view nonce, std::int64_t expiresAtSeconds);

    std::mutex mutex_;
    std::unique_ptr<Database> db_;
    WallClock clock_;
    Verifiers verifiers_;
    AccountStore accounts_;
    MessageOutbox outbox_;
    ContactVerification verification_;
    AccountLifecycle lifecycle_;
    SocialAccounts social_;
};

}  // namespace server::web
