#pragma once
// The daily bonus: its state after every sign-in ("DailyBonusEvent") and
// the claim, one a UTC day (of the wall clock), paid in chips through the
// ledger. The steps and the day rules are `DailyBonus`'s. Not thread-safe:
// the I/O thread owns it.

#include "server/common/AccountStore.h"
#include "server/common/DailyBonus.h"
#include "server/common/Ledger.h"
#include "server/game/Outbox.h"
#include "server/game/Params.h"
#include "server/game/Sessions.h"

namespace server::game {

class BonusService {
  public:
    BonusService(const DailyBonus& bonus, AccountStore& accounts, Ledger& ledger, UserOutbox& users,
                 Replies replies, WallClock wallClock)
        : bonus_(bonus),
          accounts_(accounts),
          ledger_(ledger),
          users_(users),
          replies_(replies),
          wallClock_(std::move(wallClock)) {}

    void onClaim(ConnectionId id, Session& session, Params& p);
    // "DailyBonusEvent": the steps, whether one is due, and which day.
    void sendState(ConnectionId id, const Account& account);

  private:
    const DailyBonus& bonus_;
    AccountStore& accounts_;
    Ledger& ledger_;
    UserOutbox& users_;
    Replies replies_;
    WallClock wallClock_;
};

}  // namespace server::game
