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

// Holds a real AccountService whose job runner puts jobs in a queue instead of running them, so a
// test can act between a request and finishWork(). The fixture is also the service's
// SignInFollowUp and notes each user id it is told of.
class AccountServiceTest : public ServiceFixture, private SignInFollowUp {
  protected:
    // Runs the held-back password work and then its continuation.
    void finishWork() {
        // A job is taken off the queue before it runs, so one that queues another leaves the deque
        // sound and the loop picks the new one up.
        while (!work.empty()) {
            auto next = std::move(work.front());
            work.pop_front();
            // The first call does the password work and returns the continuation; the second call
            // runs that.
            next()();
        }
    }
    Json login(const std::string& user, const std::string& password) {
        Json p = Json::object();
        p["USERNAME"] = user;
        p["PASSWORD"] = password;
        return p;
    }
    // Registers `email` on connection `id` from `address`; the reply.
    Sent signUp(ConnectionId id, const std::string& email, const std::string& address = "") {
        sessions.open(id, address);
        Json p = Json::object();
        p["USERNAME"] = email;
        p["PASSWORD"] = "secret-pw";
        p["fullName"] = "New";
        call(service, &AccountService::onRegister, id, p);
        finishWork();
        // One of the two answers is expected; with neither, the empty Sent below has a command
        // that matches nothing a caller looks for.
        for (const char* command : {"_register", "_register_error"})
            if (auto reply = outbox.last(id, command); reply.is_object())
                return {id, command, reply};
        return {};
    }

    // The message of the answer to a password login on connection `id`
    // ("" for a success); the connection comes from `address`.
    std::string tryLogin(ConnectionId id, const std::string& address, const std::string& user,
                         const std::string& password) {
        // Old answers go first, or a refusal from an earlier try on the same id would be read as
        // this one's. Closing and reopening gives a fresh session at the given address; the id
        // need not have been open.
        outbox.sent.clear();
        sessions.close(id);
        sessions.open(id, address);
        call(service, &AccountService::onLogin, id, login(user, password));
        finishWork();
        // A missing answer also reads as "", so a test that must be sure of a success looks at the
        // session too.
        const Json refused = outbox.last(id, "_login_error");
        return refused.is_object() ? refused.value("message", "") : "";
    }
    static AccountRules rules() {
        // Each limit is the free tries, the first wait, the longest wait and the quiet time after
        // which the count is forgotten.
        AccountRules r;
        r.startChips = moneyFromUnits(1000);
        r.limits.passwordsPerAccount = {3, Millis(1000), Millis(4000), Millis(60000)};
        r.limits.passwordsPerAddress = {6, Millis(1000), Millis(4000), Millis(60000)};
        r.limits.signUpsPerAddress = {3, Millis(60000), Millis(120000), Millis(3600000)};
        return r;
    }
    // Moves the clock of the limits; the stores' wall clock, nowMs, stays where it is.
    void wait(double seconds) { clock.step(platform::Seconds(seconds)); }

    std::deque<std::function<std::function<void()>()>> work;
    std::vector<std::int64_t> in, out;
    // Declared after the queue its runner fills. *this converts to the private base here because
    // the initializer is inside the class.
    AccountService service{context(), *db, sessions, *this, rules(), clock, [this](auto job) {
                               work.push_back(std::move(job));
                           }};

  private:
    void signedIn(ConnectionId, const Account& account) override { in.push_back(account.id); }
    void signedOut(std::int64_t userId) override { out.push_back(userId); }
};

TEST_F(AccountServiceTest, PasswordLoginAnswersOnceTheCheckIsDone) {
    // person() signs in through Sessions directly, so this first sign-in does not show in the list
    // of sign-ins checked below.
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
    // The token travels in PROFILE_EVENT, not in the login reply.
    EXPECT_FALSE(reply.contains("token"));
    EXPECT_EQ(outbox.last(2, "PROFILE_EVENT").value("token", ""), sessions.find(2)->token);
    EXPECT_EQ(in, std::vector<std::int64_t>{ana});

    // Signing in as someone else on the same connection signs the first out.
    const auto bea = person(3, "bea@example.com");
    sessions.close(3);
    call(service, &AccountService::onLogin, 2, login("bea@example.com", "secret-pw"));
    finishWork();
    // Ana's id comes through signedOut though her connection stays open: the session now belongs
    // to Bea.
    EXPECT_EQ(out, std::vector<std::int64_t>{ana});
    EXPECT_EQ(sessions.find(2)->userId, bea);
    EXPECT_FALSE(sessions.isOnline(ana));
}

TEST_F(AccountServiceTest, AClientThatLeavesBeforeTheCheckGetsNothing) {
    person(1, "gone@example.com");
    sessions.close(1);
    sessions.open(2);
    call(service, &AccountService::onLogin, 2, login("gone@example.com", "secret-pw"));
    // The job is already queued; its continuation finds connection 2 gone and must neither answer
    // nor report a sign-in.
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
    // The old password still logs in, so a change whose asker has left is dropped, not just left
    // unanswered.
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
    LUDO_SKIP_UNLESS_DISK_CAN_FILL(*db);
    // The owner must exist before the disk fills: its id replaces $USER in the rows, and creating
    // it later would meet the same full table.
    const auto owner = person(9, "owner@example.com");
    std::string row = GetParam();
    if (const auto at = row.find("$USER"); at != std::string::npos)
        row.replace(at, 5, std::to_string(owner));
    server::test::DiskFull::fill(*db, row);

    const Sent refused = signUp(1, "new@example.com");
    EXPECT_EQ(refused.command, "_register_error");
    EXPECT_EQ(refused.param.value("message", ""), kStorageUnavailable);
    // The failure may come at a later table, after the user row was written, so these checks show
    // that the earlier writes are undone too.
    EXPECT_FALSE(accounts.byUserName("new@example.com"));
    EXPECT_EQ(sessions.find(1)->userId, 0);
    EXPECT_TRUE(outbox.to(1, "PROFILE_EVENT").empty());

    server::test::DiskFull::makeRoom(*db);
    const Sent made = signUp(2, "new@example.com");
    EXPECT_EQ(made.command, "_register");
    EXPECT_FLOAT_EQ(made.param.value("totalAmount", 0.0f), 1000.0f);
    EXPECT_TRUE(accounts.loginByToken(outbox.last(2, "PROFILE_EVENT").value("token", "")).ok());
}

// The statements are not valid test names, so the index names the cases 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Tables, SignUpOnAFullDiskTest,
    ::testing::Values(
        "INSERT INTO users (user_name, created_at) VALUES (?1, 0)",
        "INSERT INTO ledger (user_id, account, amount, balance_after, reason, created_at) "
        "VALUES ($USER, 'chips', 0, 0, '', 0)",
        "INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?1, $USER, 0)"),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(AccountServiceTest, ALoginWhoseTokenIsNotStoredGetsNoToken) {
    LUDO_SKIP_UNLESS_DISK_CAN_FILL(*db);
    const auto ana = person(1, "ana@example.com");
    sessions.close(1);
    // The password will be right; it is the token row that finds no room, and the login must then
    // fail as a whole: no token sent, the session still at user 0, no follow-up.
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

constexpr const char* kInvalid = "Invalid user name or password.";

std::string tooMany(const std::string& wait) {
    return "Too many failed logins. Please try again in " + wait + ".";
}

// Guesses at one account from an address it never used: after the free
// ones each waits longer, up to the most, whatever the password; the
// player's own address is not held up, and a quiet spell forgets it all.
TEST_F(AccountServiceTest, PasswordGuessesWaitLongerAndLongerButNotForTheOwner) {
    const auto ana = person(1, "ana@example.com");
    ASSERT_EQ(tryLogin(2, "10.0.0.1", "ana@example.com", "secret-pw"), "");  // her address
    struct Guess {
        double after;  // seconds
        const char* password;
        std::string answer;
    };
    // After three failures even the right password waits 1 s. That refused try is not counted, so
    // 1 s later guess-4 is checked, and its failure brings 2 s; guess-5 then brings 4 s, and
    // guess-6 would double that to 8 s but stops at 4 s.
    const Guess guesses[] = {
        {0, "guess-1", kInvalid},
        {0, "guess-2", kInvalid},
        {0, "guess-3", kInvalid},
        {0, "secret-pw", tooMany("1 second")},
        {1, "guess-4", kInvalid},
        {0, "guess-5", tooMany("2 seconds")},
        {2, "guess-5", kInvalid},
        {4, "guess-6", kInvalid},
        {0, "secret-pw", tooMany("4 seconds")},  // no wait grows past the most
    };
    for (const auto& g : guesses) {
        wait(g.after);
        // Blanks and capitals lead to the same account, so another spelling does not get free
        // tries of its own.
        EXPECT_EQ(tryLogin(5, "10.6.6.6", " ANA@example.com", g.password), g.answer) << g.password;
    }
    EXPECT_EQ(tryLogin(3, "10.0.0.1", "ana@example.com", "secret-pw"), "");
    EXPECT_EQ(sessions.find(3)->userId, ana);
    EXPECT_EQ(tryLogin(4, "10.7.7.7", "ana@example.com", "secret-pw"), tooMany("4 seconds"));
    wait(60);
    EXPECT_EQ(tryLogin(4, "10.7.7.7", "ana@example.com", "secret-pw"), "");
}

TEST_F(AccountServiceTest, OneAddressGuessingManyAccountsWaitsAlone) {
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tryLogin(5, "10.6.6.6", "who" + std::to_string(i) + "@example.com", "guess"),
                  kInvalid);
    EXPECT_EQ(tryLogin(5, "10.6.6.6", "who9@example.com", "guess"), tooMany("1 second"));
    EXPECT_EQ(tryLogin(6, "10.8.8.8", "who9@example.com", "guess"), kInvalid);
}

TEST_F(AccountServiceTest, SignUpsFromOneAddressWaitAfterTheFirstFew) {
    // Successes count here: three are free, the fourth waits 60 s, and once that one is made the
    // wait doubles to 120 s.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(signUp(1 + i, "new" + std::to_string(i) + "@example.com", "10.1.1.1").command,
                  "_register");
    const Sent fourth = signUp(4, "new3@example.com", "10.1.1.1");
    EXPECT_EQ(fourth.command, "_register_error");
    EXPECT_EQ(fourth.param.value("message", ""),
              "Too many new accounts from your network. Please try again in 60 seconds.");
    EXPECT_FALSE(accounts.byUserName("new3@example.com"));
    EXPECT_EQ(signUp(5, "other@example.com", "10.2.2.2").command, "_register");
    wait(60);
    EXPECT_EQ(signUp(6, "new3@example.com", "10.1.1.1").command, "_register");
    EXPECT_EQ(signUp(7, "new4@example.com", "10.1.1.1").param.value("message", ""),
              "Too many new accounts from your network. Please try again in 2 minutes.");
}

TEST_F(AccountServiceTest, AProfileNamesABuiltInAvatarOrThePictureItHas) {
    const auto ana = person(1, "ana@example.com");
    // The statement has no WHERE because Ana is the one user in this database.
    ASSERT_TRUE(
        db->execFixed("UPDATE users SET image = 'https://pics.example/upload/image/1-ab.png'")
            .ok());  // as the web server stores an upload
    struct Case {
        const char* image;
        bool taken;
    };
    const Case cases[] = {
        {"3", true},  {"default-user", true},      {"https://elsewhere.example/track.png", false},
        {"9", false}, {"../../etc/passwd", false}, {"", true},  // the name alone changes
    };
    for (const auto& c : cases) {
        outbox.sent.clear();
        Json p = Json::object();
        p["fullName"] = "Ana";
        p["IMAGE"] = c.image;
        // Read before each case, since an accepted one changes it: default-user from the second
        // case must outlast the refusals and the empty image after it.
        const std::string before = accounts.byId(ana)->image;
        call(service, &AccountService::onProfileUpdate, 1, p);
        EXPECT_EQ(outbox.last(1, "ProfileUpdateRequest").value("status", false), c.taken)
            << c.image;
        EXPECT_EQ(accounts.byId(ana)->image, c.taken && *c.image ? c.image : before) << c.image;
    }
    // The picture it has may be sent back unchanged.
    ASSERT_TRUE(
        db->execFixed("UPDATE users SET image = 'https://pics.example/upload/image/1-ab.png'")
            .ok());
    // The cases above replaced the uploaded picture, so it is stored again first; an outside
    // address is accepted when it equals the stored one.
    Json same = Json::object();
    same["fullName"] = "Ana";
    same["IMAGE"] = "https://pics.example/upload/image/1-ab.png";
    call(service, &AccountService::onProfileUpdate, 1, same);
    EXPECT_TRUE(outbox.last(1, "ProfileUpdateRequest").value("status", false));
}

}  // namespace
}  // namespace server::game::test
