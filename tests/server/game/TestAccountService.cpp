// Accounts on the game server with the password work held back, as the
// worker pool does it: what a sign-in leads to, a client that leaves before
// its password is checked, the welcome chips of a new account, and a full
// disk under a sign-up or a log-in.

#include <gtest/gtest.h>

#include <deque>

#include "server/DiskFull.h"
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
    // Registers `email` on connection `id`; the reply.
    Sent signUp(ConnectionId id, const std::string& email) {
        sessions.open(id);
        Json p = Json::object();
        p["USERNAME"] = email;
        p["PASSWORD"] = "secret-pw";
        p["fullName"] = "New";
        call(service, &AccountService::onRegister, id, p);
        finishWork();
        for (const char* command : {"_register", "_register_error"})
            if (auto reply = outbox.last(id, command); reply.is_object())
                return {id, command, reply};
        return {};
    }

    std::deque<std::function<std::function<void()>()>> work;
    std::vector<std::int64_t> in, out;
    AccountService service{context(), *db, sessions, *this, moneyFromUnits(1000), [this](auto job) {
                               work.push_back(std::move(job));
                           }};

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

// Each table a sign-up writes, full in turn: the player is told the true
// reason, no part of the account stays behind, and with room again the same
// e-mail registers.
class SignUpOnAFullDiskTest : public AccountServiceTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(SignUpOnAFullDiskTest, IsRefusedForWhatItIsAndLeavesNothing) {
    const auto owner = person(9, "owner@example.com");
    std::string row = GetParam();
    if (const auto at = row.find("$USER"); at != std::string::npos)
        row.replace(at, 5, std::to_string(owner));
    server::test::DiskFull::fill(*db, row);

    const Sent refused = signUp(1, "new@example.com");
    EXPECT_EQ(refused.command, "_register_error");
    EXPECT_EQ(refused.param.value("message", ""), kStorageUnavailable);
    EXPECT_FALSE(accounts.byUserName("new@example.com"));
    EXPECT_EQ(sessions.find(1)->userId, 0);
    EXPECT_TRUE(outbox.to(1, "PROFILE_EVENT").empty());

    server::test::DiskFull::makeRoom(*db);
    const Sent made = signUp(2, "new@example.com");
    EXPECT_EQ(made.command, "_register");
    EXPECT_FLOAT_EQ(made.param.value("totalAmount", 0.0f), 1000.0f);
    EXPECT_TRUE(accounts.loginByToken(outbox.last(2, "PROFILE_EVENT").value("token", "")).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SignUpOnAFullDiskTest,
    ::testing::Values(
        "INSERT INTO users (user_name, created_at) VALUES (?1, 0)",
        "INSERT INTO ledger (user_id, account, amount, balance_after, reason, created_at) "
        "VALUES ($USER, 'chips', 0, 0, '', 0)",
        "INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?1, $USER, 0)"),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(AccountServiceTest, ALoginWhoseTokenIsNotStoredGetsNoToken) {
    const auto ana = person(1, "ana@example.com");
    sessions.close(1);
    server::test::DiskFull::fill(
        *db, "INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?1, " +
                 std::to_string(ana) + ", 0)");
    sessions.open(2);
    call(service, &AccountService::onLogin, 2, login("ana@example.com", "secret-pw"));
    finishWork();
    EXPECT_EQ(outbox.last(2, "_login_error").value("message", ""), kStorageUnavailable);
    EXPECT_TRUE(outbox.to(2, "_login").empty());
    EXPECT_TRUE(outbox.to(2, "PROFILE_EVENT").empty());
    EXPECT_EQ(sessions.find(2)->userId, 0);
    EXPECT_TRUE(in.empty());

    server::test::DiskFull::makeRoom(*db);
    call(service, &AccountService::onLogin, 2, login("ana@example.com", "secret-pw"));
    finishWork();
    const std::string token = outbox.last(2, "PROFILE_EVENT").value("token", "");
    EXPECT_EQ(accounts.loginByToken(token)->id, ana);
}

}  // namespace
}  // namespace server::game::test
