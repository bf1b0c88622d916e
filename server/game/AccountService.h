#pragma once
// Accounts on the game server: sign-up, log-in (by password or by token),
// log-out, the profile and the password. Signing in goes through
// `Sessions` (one live session per user); what else follows a sign-in or a
// sign-out (the running match, the daily bonus) is the `SignInFollowUp`'s
// business. Password tries and sign-ups are limited by a `SignInGuard`.
// Password hashing and checks run through `Offload`, off the I/O thread.
// Not thread-safe: the I/O thread owns it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/common/Database.h"
#include "server/game/Params.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"
#include "server/game/SignInGuard.h"

namespace server::game {

// Runs `work` off the I/O thread, then the continuation it returns back on
// the I/O thread (password hashing is slow on purpose). Empty: inline.
using Offload = std::function<void(std::function<std::function<void()>()> work)>;

class SignInFollowUp {
  public:
    virtual ~SignInFollowUp() = default;
    // After the login's reply and "PROFILE_EVENT".
    virtual void signedIn(ConnectionId id, const Account& account) = 0;
    // The user was signed out of their live connection.
    virtual void signedOut(std::int64_t userId) = 0;
};

struct AccountRules {
    // Chips of every new account, as a ledger row in one change with the
    // account and its first token.
    Money startChips = 100000;
    // The pictures a profile may name besides the one it has (which only
    // the server sets otherwise: a default or an upload of its own).
    std::vector<std::string> avatars{"default-user", "1", "2", "3", "4", "5", "6", "7", "8"};
    SignInLimits limits;
};

class AccountService {
  public:
    AccountService(ServiceContext context, Database& db, Sessions& sessions,
                   SignInFollowUp& followUp, AccountRules rules, const platform::Clock& clock,
                   Offload offload)
        : context_(context),
          db_(db),
          sessions_(sessions),
          followUp_(followUp),
          rules_(std::move(rules)),
          guard_(rules_.limits, clock),
          offload_(std::move(offload)) {}

    void onPing(ConnectionId id, Session& session, Params& p);
    void onLogin(ConnectionId id, Session& session, Params& p);
    void onRegister(ConnectionId id, Session& session, Params& p);
    void onLogout(ConnectionId id, Session& session, Params& p);
    void onProfileUpdate(ConnectionId id, Session& session, Params& p);
    void onPasswordChange(ConnectionId id, Session& session, Params& p);

  private:
    // `command` is "_login" or "_register", the name of the reply.
    void signIn(ConnectionId id, Session& session, const Account& account, std::string token,
                const std::string& command);
    void signOut(Session& session);
    struct NewSignIn {
        Account account;
        std::string token;
    };
    platform::Result<NewSignIn> createAccount(const NewAccount& checked, const std::string& hash);
    void runOffThread(std::function<std::function<void()>()> work);

    ServiceContext context_;
    Database& db_;
    Sessions& sessions_;
    SignInFollowUp& followUp_;
    AccountRules rules_;
    SignInGuard guard_;
    Offload offload_;
};

}  // namespace server::game
