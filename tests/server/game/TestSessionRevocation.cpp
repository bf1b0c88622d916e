// Sessions whose token was revoked elsewhere (an account deleted through the
// web server, a password changed on another device) end at the next look.

#include <gtest/gtest.h>

#include <map>

#include "server/common/AccountLifecycle.h"
#include "server/game/ServiceFixture.h"
#include "server/game/SessionRevocation.h"

namespace server::game::test {
namespace {

class SessionRevocationTest : public ServiceFixture {
  protected:
    // `email` signed in on `id` with a real token.
    std::int64_t online(ConnectionId id, const std::string& email) {
        const auto user = person(id, email);
        tokens[id] = accounts.issueToken(user).value();
        sessions.signIn(id, *sessions.find(id), user, tokens[id]);
        return user;
    }
    void look() {
        clock.step(platform::Seconds(2));
        watch.tick();
    }

    std::map<ConnectionId, std::string> tokens;
    std::vector<std::int64_t> ended;
    SessionRevocation watch{accounts,     sessions,
                            clock,        wall,
                            Millis(2000), [this](std::int64_t user) { ended.push_back(user); }};
};

TEST_F(SessionRevocationTest, ADeletedAccountsSessionEndsAndOthersStay) {
    const auto ana = online(1, "ana@example.com");
    const auto bea = online(2, "bea@example.com");
    nowMs += 10;
    ASSERT_TRUE(AccountLifecycle(*db, accounts, wall).deleteAccount(ana));
    look();
    EXPECT_EQ(ended, std::vector<std::int64_t>{ana});
    EXPECT_EQ(outbox.last(1, "_logout").value("message", ""), "Your account has been deleted.");
    EXPECT_FALSE(sessions.isOnline(ana));
    EXPECT_TRUE(sessions.isOnline(bea));
    EXPECT_TRUE(outbox.to(2, "_logout").empty());
    look();
    EXPECT_EQ(ended.size(), 1u) << "ended twice";
}

TEST_F(SessionRevocationTest, APasswordChangeElsewhereEndsTheOtherDevicesSession) {
    const auto ana = online(1, "ana@example.com");
    nowMs += 10;
    accounts.revokeOtherTokens(ana, "a token of another device");
    look();
    EXPECT_EQ(outbox.last(1, "_logout").value("message", ""),
              "You have been logged out. Please log in again.");
    // A new login with a fresh token is not ended by the old revocation.
    online(3, "bea@example.com");
    sessions.open(4);
    const std::string fresh = accounts.issueToken(ana).value();
    sessions.signIn(4, *sessions.find(4), ana, fresh);
    look();
    EXPECT_TRUE(sessions.isOnline(ana));
    EXPECT_TRUE(outbox.to(4, "_logout").empty());
}

}  // namespace
}  // namespace server::game::test
