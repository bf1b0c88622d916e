// Accounts on the game server with the password work held back, as the
// worker pool does it: what a sign-in leads to, a client that leaves before
// its password is checked, and the welcome chips of a new account.

#include <gtest/gtest.h>

#include <deque>

#include "server/game/AccountService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

class AccountServiceTest : public ServiceFixture, private SignInFollowUp {
  protected:
    // Runs the held-back password work and then its continuation.
    void finishWork() {
        while (!work.empty()) {
            auto next = std::move(work.front());
            work.pop_front();
            next()();
        }
    }
    Json login(const std::string& user, const std::string& password) {
        Json p = Json::object();
        p["USERNAME"] = user;
        p["PASSWORD"] = password;
        return p;
    }

    std::deque<std::function<std::function<void()>()>> work;
    std::vector<std::int64_t> in, out;
    AccountService service{context(), sessions, *this, moneyFromUnits(1000),
                           [this](auto job) { work.push_back(std::move(job)); }};

  private:
    void signedIn(ConnectionId, const Account& account) override { in.push_back(account.id); }
    void signedOut(std::int64_t userId) override { out.push_back(userId); }
};

TEST_F(AccountServiceTest, PasswordLoginAnswersOnceTheCheckIsDone) {
    const auto ana = person(1, "ana@example.com");
    sessions.close(1);
    sessions.open(2);
    call(service, &AccountService::onLogin, 2, login(" ana@example.com ", "secret-pw"));
    EXPECT_TRUE(outbox.sent.empty());
    finishWork();

    const Json reply = outbox.last(2, "_login");
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply.value("message", ""), "Login successful.");
    EXPECT_EQ(reply.value("SESSION_ID", ""), sessions.find(2)->sessionId);
    EXPECT_FALSE(reply.contains("token"));
    EXPECT_EQ(outbox.last(2, "PROFILE_EVENT").value("token", ""), sessions.find(2)->token);
    EXPECT_EQ(in, std::vector<std::int64_t>{ana});

    // Signing in as someone else on the same connection signs the first out.
    const auto bea = person(3, "bea@example.com");
    sessions.close(3);
    call(service, &AccountService::onLogin, 2, login("bea@example.com", "secret-pw"));
    finishWork();
    EXPECT_EQ(out, std::vector<std::int64_t>{ana});
    EXPECT_EQ(sessions.find(2)->userId, bea);
    EXPECT_FALSE(sessions.isOnline(ana));
}

TEST_F(AccountServiceTest, AClientThatLeavesBeforeTheCheckGetsNothing) {
    person(1, "gone@example.com");
    sessions.close(1);
    sessions.open(2);
    call(service, &AccountService::onLogin, 2, login("gone@example.com", "secret-pw"));
    sessions.close(2);
    finishWork();
    EXPECT_TRUE(outbox.sent.empty());
    EXPECT_TRUE(in.empty());

    Json p = Json::object();
    p["old_password"] = "secret-pw";
    p["new_password"] = "new-secret";
    const auto user = person(3, "stays@example.com");
    call(service, &AccountService::onPasswordChange, 3, p);
    sessions.close(3);
    finishWork();
    EXPECT_TRUE(outbox.to(3, "PasswordChangeRequest").empty());
    EXPECT_TRUE(accounts.login("stays@example.com", "secret-pw").ok()) << user;
}

TEST_F(AccountServiceTest, ANewAccountGetsItsWelcomeChipsAsOneLedgerRow) {
    sessions.open(1);
    Json p = Json::object();
    p["USERNAME"] = "new@example.com";
    p["PASSWORD"] = "secret-pw";
    p["fullName"] = "New";
    call(service, &AccountService::onRegister, 1, p);
    finishWork();
    const Json reply = outbox.last(1, "_register");
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply.value("message", ""), "Registration successful.");
    EXPECT_FLOAT_EQ(reply.value("totalAmount", 0.0f), 1000.0f);
    const auto entries = ledger.entriesOf(sessions.find(1)->userId);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].reason, "welcome chips");
    EXPECT_EQ(entries[0].amount, moneyFromUnits(1000));
}

}  // namespace
}  // namespace server::game::test
