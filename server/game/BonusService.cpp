/*
 * Tells a player which daily bonus is due and pays it when it is claimed. Both paths ask `bonus_`
 * for the state, from the day and last claim stored with the account and today's UTC day, so what
 * is shown and what is paid follow one rule. A claim only names a step: the amount comes from the
 * step that is due.
 */
#include "server/game/BonusService.h"

namespace server::game {

void BonusService::sendState(ConnectionId id, const Account& account) {
    const auto state =
        bonus_.state(account.bonusDay, account.bonusLastClaim, DailyBonus::utcDay(wallClock_()));
    Json list = Json::array();
    for (const auto& step : bonus_.steps()) {
        Json b = Json::object();
        b["name"] = step.name;
        b["id"] = step.id;
        b["cash"] = moneyToFloat(step.cash);
        list.push_back(std::move(b));
    }
    Json j = Json::object();
    j["list"] = std::move(list);
    j["dailyBonus"] = state.due;
    j["day"] = state.day;
    context_.replies.reply(id, "DailyBonusEvent", j);
}

void BonusService::onClaim(ConnectionId id, Session& session, Params& p) {
    const auto claimed = p.integer("id");
    // No reply here: the router looks at the same flag after the handler and drops the connection.
    if (p.broken()) return;
    auto account = context_.accounts.byId(session.userId);
    if (!account) return;
    const auto today = DailyBonus::utcDay(wallClock_());
    const auto state = bonus_.state(account->bonusDay, account->bonusLastClaim, today);
    if (!state.due) {
        context_.replies.refuse(id, "BonusClaimRequest", "You have already claimed today's bonus.");
        return;
    }
    const BonusStep& step = bonus_.stepFor(state.day);
    // A claim without an id is refused like one for another day's step.
    if (!claimed || *claimed != step.id) {
        context_.replies.refuse(id, "BonusClaimRequest", "This bonus cannot be claimed today.");
        return;
    }
    // The chips and the day they were claimed on are kept together, so a
    // failed write can neither pay twice nor lose the claim. One claim a day
    // makes the day its reference.
    auto paid = context_.ledger.changeTogether(
        session.userId, Wallet::Chips, step.cash, "daily bonus day " + std::to_string(state.day),
        "bonus-" + std::to_string(today),
        [&] { return context_.accounts.setBonusState(session.userId, state.day, today); });
    if (!paid) {
        context_.replies.refuse(id, "BonusClaimRequest",
                                "The bonus could not be paid, please try again.");
        return;
    }
    // `step.cash` counts hundredths of a chip: 150050 is told as 1500, the division dropping the
    // remainder.
    context_.replies.reply(
        id, "BonusClaimRequest",
        status(true, "You received " + std::to_string(step.cash / 100) + " chips."));
    context_.users.sendProfile(session.userId);
    // Read again, as `account` still holds the state from before the claim and would show the
    // bonus as due.
    if (auto fresh = context_.accounts.byId(session.userId)) sendState(id, *fresh);
}

}  // namespace server::game
