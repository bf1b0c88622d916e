#pragma once
// Fresh profiles after changes made elsewhere: every `poll` the game server
// takes the profile notices the web server left (a store purchase credited)
// and sends each player who is online a "PROFILE_EVENT" with the balances as
// stored now. A player who is offline gets the profile with the next login
// anyway. Not thread-safe: the I/O thread owns it.

#include "platform/core/Time.h"
#include "server/common/ProfileNotices.h"
#include "server/game/MatchSettings.h"
#include "server/game/Outbox.h"

namespace server::game {

class ProfileRefresh {
  public:
    ProfileRefresh(ProfileNotices& notices, UserOutbox& users, const platform::Clock& clock,
                   Millis poll)
        : notices_(notices), users_(users), clock_(clock), poll_(poll), next_(clock.now()) {}

    void tick();

  private:
    ProfileNotices& notices_;
    UserOutbox& users_;
    const platform::Clock& clock_;
    Millis poll_;
    platform::Seconds next_;
};

}  // namespace server::game
