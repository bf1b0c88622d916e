// Fresh profiles after the web server's changes: a notice left in the
// database (as the web server does when it credits a store purchase or a
// deposit confirmed on the payment page) gives
// the player who is online one "PROFILE_EVENT" with the new balance on the
// next poll; a player who is away gets nothing now (the next login brings a
// profile) and the notice is gone either way.

#include <gtest/gtest.h>

#include "server/common/DepositOrders.h"
#include "server/common/ProfileNotices.h"
#include "server/game/ProfileRefresh.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

class ProfileRefreshTest : public ServiceFixture {
  protected:
    ProfileNotices notices{*db, wall};
    ProfileRefresh refresh{notices, sessions, clock, Millis(500)};
};

TEST_F(ProfileRefreshTest, OnlinePlayersGetTheirNewBalanceOnTheNextPoll) {
    const auto online = person(1, "online@example.com", 100);
    const auto away = person(2, "away@example.com", 100);
    sessions.close(2);
    refresh.tick();  // the first poll finds nothing

    ASSERT_TRUE(ledger.change(online, Wallet::Chips, moneyFromUnits(5000), "store purchase", "o1"));
    ASSERT_TRUE(notices.add(online));
    ASSERT_TRUE(notices.add(online));  // two changes, one notice
    ASSERT_TRUE(notices.add(away));
    clock.step(platform::Seconds(0.4));
    refresh.tick();
    EXPECT_TRUE(outbox.to(1, "PROFILE_EVENT").empty());
    clock.step(platform::Seconds(0.2));
    refresh.tick();
    const auto profiles = outbox.to(1, "PROFILE_EVENT");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_FLOAT_EQ(profiles[0].value("totalAmount", 0.0f), 5100.0f);
    EXPECT_TRUE(notices.take().empty());
    clock.step(platform::Seconds(1));
    refresh.tick();
    EXPECT_EQ(outbox.to(1, "PROFILE_EVENT").size(), 1u);
}

TEST_F(ProfileRefreshTest, AConfirmedDepositSendsOneFreshProfileToThePlayerOnline) {
    const auto online = person(1, "online@example.com");
    const auto away = person(2, "away@example.com");
    sessions.close(2);
    DepositOrders orders(*db, wall);
    for (const auto user : {online, away}) {
        auto order = orders.create(user, moneyFromUnits(150));
        ASSERT_TRUE(order);
        ASSERT_TRUE(orders.settle(order->id, user, order->bankKey, true));
        // Settling again adds no second notice.
        ASSERT_EQ(*orders.settle(order->id, user, order->bankKey, true), Settled::Before);
    }
    const std::size_t before = outbox.to(1, "PROFILE_EVENT").size();
    refresh.tick();
    const auto profiles = outbox.to(1, "PROFILE_EVENT");
    ASSERT_EQ(profiles.size(), before + 1);
    EXPECT_EQ(profiles.back().value("depositeAmount", 0.0), 150.0);
    EXPECT_TRUE(outbox.to(2, "PROFILE_EVENT").empty());
    EXPECT_TRUE(notices.take().empty());
}

}  // namespace
}  // namespace server::game::test
