// Balances changed outside the game server (a deposit confirmed on the
// payment page) reach the player's session as a fresh profile on the next
// poll; someone offline gets nothing now and the notice is gone.

#include <gtest/gtest.h>

#include "server/common/DepositOrders.h"
#include "server/game/ProfileNoticeService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

class ProfileNoticeTest : public ServiceFixture {
  protected:
    ProfileNotices notices{*db, wall};
    ProfileNoticeService service{notices, sessions, clock, Millis(500)};
};

TEST_F(ProfileNoticeTest, AConfirmedDepositSendsOneFreshProfileToThePlayerOnline) {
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
    service.tick();
    const auto profiles = outbox.to(1, "PROFILE_EVENT");
    ASSERT_EQ(profiles.size(), before + 1);
    EXPECT_EQ(profiles.back().value("depositeAmount", 0.0), 150.0);
    EXPECT_TRUE(outbox.to(2, "PROFILE_EVENT").empty());
    EXPECT_TRUE(notices.take().empty());

    // Later notices wait for the next poll.
    ASSERT_TRUE(notices.add(online));
    service.tick();
    EXPECT_EQ(outbox.to(1, "PROFILE_EVENT").size(), before + 1);
    clock.step(platform::Seconds(0.5));
    service.tick();
    EXPECT_EQ(outbox.to(1, "PROFILE_EVENT").size(), before + 2);
}

}  // namespace
}  // namespace server::game::test
