#pragma once
// The daily bonus: its state after every sign-in ("DailyBonusEvent") and
// the claim, one a UTC day (of the wall clock), paid in chips through the
// ledger. The steps and the day rules are `DailyBonus`'s. Not thread-safe:
// the I/O thread owns it.

#include "server/common/DailyBonus.h"
#include "server/game/Params.h"
#include "server/game/ServiceContext.h"
#include "server/game/Sessions.h"

namespace server::game {

class BonusService {
  public:
    BonusService(ServiceContext context, const DailyBonus& bonus, WallClock wallClock)
        : context_(context), bonus_(bonus), wallClock_(std::move(wallClock)) {}

    void onClaim(ConnectionId id, Session& session, Params& p);
    // "DailyBonusEvent": the steps, whether one is due, and which day.
    void sendState(ConnectionId id, const Account& account);

  private:
    ServiceContext context_;
    const DailyBonus& bonus_;
    WallClock wallClock_;
};

}  // namespace server::game
