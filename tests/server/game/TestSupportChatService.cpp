// The support chat without sockets: a player's messages, and the staff's
// replies (written by another process) pushed on the poll to players who
// are online.

#include <gtest/gtest.h>

#include "server/game/ServiceFixture.h"
#include "server/game/SupportChatService.h"

namespace server::game::test {
namespace {

class SupportChatTest : public ServiceFixture {
  protected:
    SupportChatStore store{*db, wall};
    SupportChatService support{store,   accounts, sessions,    Replies(outbox),
                               staff(), clock,    Millis(2000)};

  private:
    Account staff() { return accounts.ensureStaff("support", "Support"); }
};

TEST_F(SupportChatTest, RepliesArePushedOnThePollToPlayersOnline) {
    const auto online = person(1, "online@example.com");
    const auto away = person(2, "away@example.com");
    sessions.close(2);

    Json p = Json::object();
    p["message"] = "where are my chips?";
    call(support, &SupportChatService::onPush, 1, p);
    const Json mine = outbox.last(1, "SupportChatPushRequest");
    EXPECT_EQ(mine.value("message", ""), "where are my chips?");
    EXPECT_EQ(mine["fromUser"].value("id", 0), online);
    EXPECT_EQ(mine["toUser"].value("userName", ""), "support");
    EXPECT_FALSE(mine.value("support", true));
    p["message"] = "";
    call(support, &SupportChatService::onPush, 1, p);
    EXPECT_EQ(outbox.to(1, "SupportChatPushRequest").size(), 1u);

    support.tick();  // the first poll finds nothing yet
    ASSERT_TRUE(store.add(online, true, "we are on it").ok());
    ASSERT_TRUE(store.add(away, true, "hello?").ok());
    clock.step(platform::Seconds(1.9));
    support.tick();
    EXPECT_EQ(outbox.to(1, "SupportChatPushRequest").size(), 1u);
    clock.step(platform::Seconds(0.2));
    support.tick();
    const Json reply = outbox.last(1, "SupportChatPushRequest");
    EXPECT_EQ(reply.value("message", ""), "we are on it");
    EXPECT_TRUE(reply.value("support", false));
    EXPECT_EQ(reply["fromUser"].value("userName", ""), "support");

    // The player who was away reads the reply on the next fetch.
    sessions.open(3);
    sessions.signIn(3, *sessions.find(3), away, "t");
    call(support, &SupportChatService::onFetch, 3);
    const Json all = outbox.last(3, "SupportChatFetchRequest");
    ASSERT_EQ(all["DATA"].size(), 1u);
    EXPECT_EQ(all["DATA"][0].value("message", ""), "hello?");
    EXPECT_TRUE(outbox.to(3, "SupportChatPushRequest").empty());
}

}  // namespace
}  // namespace server::game::test
