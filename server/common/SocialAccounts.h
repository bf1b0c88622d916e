#pragma once
// Accounts opened with an outside identity (Google, Facebook): the link
// from a provider's subject to an account, made on the first sign-in with a
// new account of its own and found again on every later one. The identity
// comes from a verified ID token; nothing here reads the app's form. A new
// account is named after the identity's e-mail when the provider confirmed
// it and no account has it yet, otherwise after the provider and subject;
// it never takes over an account that already has that e-mail. New
// accounts get the start chips as a ledger row. Not thread-safe: one owner
// at a time.

#include <cstdint>
#include <string>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

struct SocialIdentity {
    std::string provider;  // "GOOGLE", "FACEBOOK"
    std::string subject;
    std::string email;
    bool emailVerified = false;
    std::string fullName;
};

struct SocialSignUp {
    std::string deviceId;
    std::string refferId;
    std::string agentId;
};

class SocialAccounts {
  public:
    SocialAccounts(Database& db, AccountStore& accounts, WallClock clock, Money startChips)
        : db_(db), accounts_(accounts), clock_(std::move(clock)), startChips_(startChips) {}

    // The linked account (restored when it was deleted within the window),
    // or a new one; refused with a message for the player.
    platform::Result<Account> signIn(const SocialIdentity& identity, const SocialSignUp& signUp);

  private:
    platform::Result<Account> create(const SocialIdentity& identity, const SocialSignUp& signUp);

    Database& db_;
    AccountStore& accounts_;
    WallClock clock_;
    Money startChips_;
};

}  // namespace server
