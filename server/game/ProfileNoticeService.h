#pragma once
// Fresh profiles for balances changed outside the game server (a deposit on
// the payment page, a withdrawal and its review): `tick` takes the
// `profile_notices` every `poll` and sends each person online a
// "PROFILE_EVENT" with the balances as stored now; someone offline gets them
// with the next login anyway. Not thread-safe: the I/O thread owns it.

#include "platform/core/Time.h"
#include "server/common/ProfileNotices.h"
#include "server/game/MatchSettings.h"
#include "server/game/Outbox.h"

namespace server::game {

class ProfileNoticeService {
  public:
    ProfileNoticeService(ProfileNotices& notices, UserOutbox& users, const platform::Clock& clock,
                         Millis poll)
        : notices_(notices), users_(users), clock_(clock), poll_(poll), nextPoll_(clock.now()) {}

    void tick();

  private:
    ProfileNotices& notices_;
    UserOutbox& users_;
    const platform::Clock& clock_;
    Millis poll_;
    platform::Seconds nextPoll_;
};

}  // namespace server::game
