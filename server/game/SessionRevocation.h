#pragma once
// Ends the live session of a person whose access token was revoked by
// someone else: the web server when the account is deleted, another
// device's password change. `tick` looks for revoked tokens every `poll`
// (one indexed query) and signs out each online person whose session token
// no longer logs in; they are told "_logout" with the reason. Looking again
// at a revocation already handled does nothing, so the look-back overlaps a
// little for revocations written at the same moment. Not thread-safe: the
// I/O thread owns it.

#include <cstdint>
#include <functional>

#include "platform/core/Time.h"
#include "server/common/AccountStore.h"
#include "server/game/MatchSettings.h"
#include "server/game/Sessions.h"

namespace server::game {

class SessionRevocation {
  public:
    static constexpr std::int64_t kOverlapMs = 5000;

    // `signedOut` runs for each session ended (the lobby's sign-out follow-up).
    SessionRevocation(AccountStore& accounts, Sessions& sessions, const platform::Clock& clock,
                      WallClock wallClock, Millis poll,
                      std::function<void(std::int64_t userId)> signedOut)
        : accounts_(accounts),
          sessions_(sessions),
          clock_(clock),
          wallClock_(std::move(wallClock)),
          poll_(poll),
          signedOut_(std::move(signedOut)),
          nextPoll_(clock.now()),
          since_(wallClock_()) {}

    void tick();

  private:
    AccountStore& accounts_;
    Sessions& sessions_;
    const platform::Clock& clock_;
    WallClock wallClock_;
    Millis poll_;
    std::function<void(std::int64_t)> signedOut_;
    platform::Seconds nextPoll_;
    std::int64_t since_;
};

}  // namespace server::game
