// The withdrawal endpoints: who may ask for how much, the amount held in the
// ledger from the request until it is paid or given back, and the list the
// app shows. Every balance stays equal to the sum of its ledger rows.

#include <gtest/gtest.h>

#include "server/common/KycStore.h"
#include "server/common/WithdrawalStore.h"
#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

using server::Wallet;

// One player with 1000 units of winnings for each test. KYC approval is left to the tests, because
// some need it to be missing.
class WithdrawalsTest : public WebServerFixture {
  protected:
    void SetUp() override {
        // The base class goes first: it opens the database and the account store that makeAccount
        // and give work on.
        WebServerFixture::SetUp();
        std::tie(player_, token_) = makeAccount("winner@example.com");
        give(player_.id, Wallet::Cash, 1000);
    }

    // Submits each document and then approves it, in that order, since a review needs a document
    // to decide on. Writes to the database directly, as a reviewer is not part of the web
    // endpoints under test.
    void approveKyc(const std::vector<server::KycKind>& kinds) {
        server::KycStore kyc(*db_, server::systemWallClock());
        for (const auto kind : kinds) {
            ASSERT_TRUE(kyc.submit(player_.id, kind, std::nullopt, Json::object(), "photo.jpg"));
            ASSERT_TRUE(kyc.review(player_.id, kind, server::KycReview::Approved, ""));
        }
    }

    // Takes the amount as text, just as it goes into the form, so tests can send spaces, signs and
    // words.
    Reply ask(const std::string& amount) {
        return client_->post("/api/v1/make-withdraw-req", {{"token", token_}, {"amount", amount}});
    }
    // Asks for the first page of up to 20 requests. The tests read index 0 as the newest one.
    Json list() {
        return client_
            ->post("/api/v1/withdraw-req-list", {{"token", token_}, {"p", "0"}, {"n", "20"}})
            .json;
    }

    // Reads the stored balances afresh and compares each with the sum of its ledger rows. A change
    // that moves money without a ledger row, or the other way round, fails here even if the
    // balance looks right.
    void expectBalancesMatchTheLedger() {
        server::Ledger ledger(*db_, server::systemWallClock());
        const server::Account a = reload(player_.id);
        EXPECT_EQ(a.cash, ledger.total(player_.id, Wallet::Cash));
        EXPECT_EQ(a.held, ledger.total(player_.id, Wallet::Held));
        EXPECT_EQ(a.deposit, ledger.total(player_.id, Wallet::Deposit));
    }

    server::Account player_;
    std::string token_;
};

TEST_F(WithdrawalsTest, RequestsAreRefusedWithTheReasonAndChangeNothing) {
    struct Case {
        const char* amount;
        std::vector<server::KycKind> approved;
        const char* message;
    };
    using K = server::KycKind;
    // The amounts sit just outside the limits: 199.99 against a minimum of 200, and 1000.01
    // against winnings of 1000. The last two cases use a valid amount, so that the missing
    // approval is what refuses them, PAN before bank.
    const Case cases[] = {
        {"", {K::Pan, K::Bank}, "Please enter amount!"},
        {"0", {K::Pan, K::Bank}, "Please enter amount!"},
        {"-5", {K::Pan, K::Bank}, "Please enter the amount as a number"},
        {"abc", {K::Pan, K::Bank}, "Please enter the amount as a number"},
        {"199.99", {K::Pan, K::Bank}, "Please enter minimum \u20b9200!"},
        {"1000.01", {K::Pan, K::Bank}, "at most your winnings of \u20b91000"},
        {"300", {}, "your PAN card is not approved"},
        {"300", {K::Pan}, "your bank account is not approved"},
    };
    for (const Case& c : cases) {
        // Each case on a fresh record set: approvals of its own.
        ASSERT_TRUE(db_->execFixed("DELETE FROM kyc_documents"));
        approveKyc(c.approved);
        const Reply r = ask(c.amount);
        EXPECT_FALSE(r.json.value("status", true)) << c.amount;
        // Searches for a part of the message, so the table needs to hold just the words that give
        // the reason.
        EXPECT_NE(r.json.value("message", "").find(c.message), std::string::npos)
            << c.amount << ": " << r.json.value("message", "");
    }
    // Checked once after all cases: a single refused request that was stored or held money would
    // show here.
    EXPECT_TRUE(list()["data"].empty());
    EXPECT_EQ(reload(player_.id).cash, server::moneyFromUnits(1000));
    EXPECT_EQ(reload(player_.id).held, 0);
}

TEST_F(WithdrawalsTest, ARequestHoldsItsAmountUntilCancelledOrPaid) {
    approveKyc({server::KycKind::Pan, server::KycKind::Bank});
    // The spaces around the number are dropped, and the reply names the clean amount.
    const Reply first = ask(" 200 ");
    ASSERT_TRUE(first.json.value("status", false)) << first.body;
    EXPECT_EQ(first.json.value("message", ""),
              "Your withdrawal request of \u20b9200 has been received.");
    // The amount moves between wallets and is not spent yet: 1000 - 200 = 800 in cash and 200
    // held, still 1000 together.
    EXPECT_EQ(reload(player_.id).cash, server::moneyFromUnits(800));
    EXPECT_EQ(reload(player_.id).held, server::moneyFromUnits(200));
    expectBalancesMatchTheLedger();

    // Held winnings cannot be asked for twice.
    EXPECT_NE(ask("900").json.value("message", "").find("at most your winnings of \u20b9800"),
              std::string::npos);

    Json rows = list()["data"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["status"], "Pending");
    // The list gives whole units, while the balances above are compared in the form moneyFromUnits
    // returns.
    EXPECT_EQ(rows[0]["amount"], 200);
    const std::string id = std::to_string(rows[0]["id"].get<int>());
    const Reply cancelled =
        client_->post("/api/v1/cancel-withdraw-req", {{"token", token_}, {"id", id}});
    EXPECT_TRUE(cancelled.json.value("status", false)) << cancelled.body;
    // Both sides of the move are undone: cash is back at 1000 and nothing stays held.
    EXPECT_EQ(reload(player_.id).cash, server::moneyFromUnits(1000));
    EXPECT_EQ(reload(player_.id).held, 0);
    EXPECT_EQ(list()["data"][0]["status"], "Cancelled");
    // Only once, and only while pending.
    EXPECT_FALSE(client_->post("/api/v1/cancel-withdraw-req", {{"token", token_}, {"id", id}})
                     .json.value("status", true));
    // A second cancellation that paid out again would leave 1200 here.
    EXPECT_EQ(reload(player_.id).cash, server::moneyFromUnits(1000));

    // Another one, taken on and paid by a reviewer: it cannot be cancelled
    // once taken on, and the held amount leaves for good.
    ASSERT_TRUE(ask("450.50").json.value("status", false));
    // The cancelled request is still listed, so index 0 is the new one only because the latest
    // comes first.
    const std::int64_t second = list()["data"][0]["id"].get<std::int64_t>();
    // Plays the reviewer on the test's own connection; the web server sees the new state at the
    // next request.
    server::WithdrawalStore reviews(*db_, server::systemWallClock());
    ASSERT_TRUE(reviews.process(second, ""));
    EXPECT_EQ(list()["data"][0]["status"], "ListCreated");
    EXPECT_FALSE(client_
                     ->post("/api/v1/cancel-withdraw-req",
                            {{"token", token_}, {"id", std::to_string(second)}})
                     .json.value("status", true));
    ASSERT_TRUE(reviews.pay(second, "sent to the bank"));
    // A paid request is final. Giving the amount back now would pay it twice.
    EXPECT_FALSE(reviews.reject(second, "too late"));
    // 1000 - 450.50 = 549.50. Payment takes the amount out of the held wallet and leaves cash as
    // it was since the request.
    EXPECT_EQ(reload(player_.id).cash, server::moneyFromUnits(549.50));
    EXPECT_EQ(reload(player_.id).held, 0);
    rows = list()["data"];
    EXPECT_EQ(rows[0]["status"], "Paid");
    EXPECT_EQ(rows[0]["remark"], "sent to the bank");
    expectBalancesMatchTheLedger();
}

TEST_F(WithdrawalsTest, ARejectedRequestGivesTheAmountBack) {
    approveKyc({server::KycKind::Pan, server::KycKind::Bank});
    ASSERT_TRUE(ask("300").json.value("status", false));
    const std::int64_t id = list()["data"][0]["id"].get<std::int64_t>();
    server::WithdrawalStore reviews(*db_, server::systemWallClock());
    // Rejected straight from pending, without process() first, so a reviewer may refuse a request
    // that nobody has taken on.
    ASSERT_TRUE(reviews.reject(id, "bank details do not match"));
    EXPECT_EQ(reload(player_.id).cash, server::moneyFromUnits(1000));
    EXPECT_EQ(reload(player_.id).held, 0);
    // The amount is back with the player, so a later payment has to fail.
    EXPECT_FALSE(reviews.pay(id, ""));
    expectBalancesMatchTheLedger();
}

TEST_F(WithdrawalsTest, OthersRequestsAreNeitherListedNorCancelled) {
    approveKyc({server::KycKind::Pan, server::KycKind::Bank});
    ASSERT_TRUE(ask("300").json.value("status", false));
    const std::string id = std::to_string(list()["data"][0]["id"].get<int>());
    const auto [other, otherToken] = makeAccount("other@example.com");
    // Sent without the paging fields, which the endpoint must accept.
    EXPECT_TRUE(
        client_->post("/api/v1/withdraw-req-list", {{"token", otherToken}}).json["data"].empty());
    // The id is real and still pending, so the owner is the one thing that can refuse this. The
    // check of the first player's list below shows that the request was left alone.
    EXPECT_FALSE(client_->post("/api/v1/cancel-withdraw-req", {{"token", otherToken}, {"id", id}})
                     .json.value("status", true));
    EXPECT_EQ(list()["data"][0]["status"], "Pending");
    EXPECT_EQ(client_->post("/api/v1/withdraw-req-list", {{"token", "nope"}}).json["code"], 403);
}

}  // namespace
}  // namespace webtest
