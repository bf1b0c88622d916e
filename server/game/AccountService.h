#pragma once
// Accounts on the game server: sign-up, log-in (by password or by token),
// log-out, the profile and the password. Signing in goes through
// `Sessions` (one live session per user); what else follows a sign-in or a
// sign-out (the running match, the daily bonus) is the `SignInFollowUp`'s
// business. Password hashing and checks run through `Offload`, off the I/O
// thread. Not thread-safe: the I/O thread owns it.

#include <cstdint>
#include <functional>
#include <string>

#include "server/game/Params.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"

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

class AccountService {
  public:
    // `startChips` go to every new account as a ledger row.
    AccountService(ServiceContext context, Sessions& sessions, SignInFollowUp& followUp,
                   Money startChips, Offload offload)
        : context_(context),
          sessions_(sessions),
          followUp_(followUp),
          startChips_(startChips),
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
    void runOffThread(std::function<std::function<void()>()> work);

    ServiceContext context_;
    Sessions& sessions_;
    SignInFollowUp& followUp_;
    Money startChips_;
    Offload offload_;
};

}  // namespace server::game
