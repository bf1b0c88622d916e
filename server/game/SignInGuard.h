#pragma once
// The limits on guessing passwords and on making accounts: password tries
// per account (by the user name typed, whether or not it exists) and per
// address, and sign-ups per address, each with a wait that grows (see
// `AttemptLimiter`). The addresses an account last signed in from (by
// password or token) are exempt from the account's wait, so that someone
// guessing a player's password from elsewhere cannot keep that player
// out; their own address still counts. Token logins are never limited: a
// token is 256 random bits. Not thread-safe: the I/O thread owns it.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/AttemptLimiter.h"

namespace server::game {

struct SignInLimits {
    AttemptLimits passwordsPerAccount{5, Millis(1000), Millis(300000), Millis(900000)};
    AttemptLimits passwordsPerAddress{20, Millis(1000), Millis(300000), Millis(900000)};
    AttemptLimits signUpsPerAddress{3, Millis(60000), Millis(3600000), Millis(86400000)};
};

class SignInGuard {
  public:
    SignInGuard(const SignInLimits& limits, const platform::Clock& clock);

    // One password try, counted from its start.
    struct PasswordTry {
        std::string userName;
        std::string address;
        bool countsForAccount = false;
    };
    // How long a password try for `userName` (the account `accountId`, 0
    // when there is none) from `address` must wait; zero: it may start.
    Millis passwordWait(const std::string& userName, std::int64_t accountId,
                        const std::string& address) const;
    PasswordTry beginPasswordTry(const std::string& userName, std::int64_t accountId,
                                 const std::string& address);
    // The password was right, or the database failed before it was known:
    // the try does not count.
    void refund(const PasswordTry& attempt);
    // `accountId` is signed in on a connection from `address`.
    void signedIn(std::int64_t accountId, const std::string& address);

    Millis signUpWait(const std::string& address) const { return signUps_.wait(address); }
    void countSignUp(const std::string& address) { signUps_.count(address); }

  private:
    bool knownAddress(std::int64_t accountId, const std::string& address) const;

    AttemptLimiter byAccount_;
    AttemptLimiter byAddress_;
    AttemptLimiter signUps_;
    std::unordered_map<std::int64_t, std::vector<std::string>> knownAddresses_;
};

}  // namespace server::game
