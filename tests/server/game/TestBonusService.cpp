// The daily bonus over several days of the wall clock: one claim a day, the
// next step on the next day, day 1 again after a missed day.

#include <gtest/gtest.h>

#include "server/game/BonusService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

constexpr std::int64_t kDay = 86'400'000;

class BonusServiceTest : public ServiceFixture {
  protected:
    // Claims step `id`; the refusal, or "" when paid.
    std::string claim(int id) {
        Json p = Json::object();
        p["id"] = id;
        call(bonus, &BonusService::onClaim, 1, p);
        const Json reply = outbox.last(1, "BonusClaimRequest");
        return reply.value("status", false) ? "" : reply.value("message", "?");
    }

    DailyBonus ladder{{10000, 20000, 30000, 40000, 50000, 75000, 100000}};
    BonusService bonus{context(), ladder, wall};
};

TEST_F(BonusServiceTest, OneClaimADayClimbsTheLadderAndAMissedDayStartsAgain) {
    const auto user = person(1, "daily@example.com", 0);
    bonus.sendState(1, *accounts.byId(user));
    const Json state = outbox.last(1, "DailyBonusEvent");
    EXPECT_TRUE(state.value("dailyBonus", false));
    EXPECT_EQ(state.value("day", 0), 1);
    ASSERT_EQ(state["list"].size(), 7u);
    EXPECT_EQ(state["list"][6].dump(), R"({"name":"Day 7","id":7,"cash":1000.0})");

    struct Step {
        std::int64_t at;  // days after the start
        int id;
        std::string refusal;
        double chips;  // afterwards
    };
    const Step steps[] = {
        {0, 2, "This bonus cannot be claimed today.", 0},       {0, 1, "", 100},
        {0, 1, "You have already claimed today's bonus.", 100}, {1, 2, "", 300},
        {3, 3, "This bonus cannot be claimed today.", 300},     {3, 1, "", 400},
    };
    const std::int64_t start = nowMs;
    for (const auto& s : steps) {
        nowMs = start + s.at * kDay + 5000;
        SCOPED_TRACE("day " + std::to_string(s.at) + ", step " + std::to_string(s.id));
        EXPECT_EQ(claim(s.id), s.refusal);
        EXPECT_EQ(chipsOf(user), moneyFromUnits(s.chips));
    }
    EXPECT_EQ(outbox.last(1, "BonusClaimRequest").value("message", ""), "You received 100 chips.");
    EXPECT_FALSE(outbox.last(1, "DailyBonusEvent").value("dailyBonus", true));
    EXPECT_EQ(outbox.last(1, "PROFILE_EVENT").value("totalAmount", 0.0f), 400.0f);
}

// The chips and the claimed day are written together: when the day cannot
// be stored nothing is paid, so the claim can be made again and never twice.
TEST_F(BonusServiceTest, AClaimWhoseDayCannotBeStoredPaysNothing) {
    const auto user = person(1, "daily@example.com", 0);
    const bool postgres = db->engine() == server::DatabaseEngine::Postgres;
    const char* refuseTheDay =
        postgres ? "CREATE FUNCTION no_bonus() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                   "CREATE TRIGGER no_bonus BEFORE UPDATE OF bonus_day ON users "
                   "FOR EACH ROW EXECUTE FUNCTION no_bonus()"
                 : "CREATE TRIGGER no_bonus BEFORE UPDATE OF bonus_day ON users "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_TRUE(db->execFixed(refuseTheDay));
    EXPECT_EQ(claim(1), "The bonus could not be paid, please try again.");
    EXPECT_EQ(chipsOf(user), 0);
    for (const auto& entry : ledger.entriesOf(user)) EXPECT_NE(entry.amount, 10000) << entry.reason;

    ASSERT_TRUE(
        db->execFixed(postgres ? "DROP TRIGGER no_bonus ON users" : "DROP TRIGGER no_bonus"));
    EXPECT_EQ(claim(1), "");
    EXPECT_EQ(claim(1), "You have already claimed today's bonus.");
    EXPECT_EQ(chipsOf(user), moneyFromUnits(100));
    EXPECT_EQ(ledger.entriesOf(user).back().reference, "bonus-" + std::to_string(nowMs / kDay));
}

}  // namespace
}  // namespace server::game::test
