// The local payment provider's pages, as a browser sends them: the player
// named by the "ua" cookie, forms posted and answered with redirects. A
// confirmed order credits the deposit once, whatever is repeated; refusals
// (no or a forged cookie, an amount out of limits, another player's order)
// store nothing.

#include <gtest/gtest.h>

#include <regex>

#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

class PaymentPagesTest : public WebServerFixture {
  protected:
    // The limits are in rupees and both ends are allowed. The amounts in the tests below are
    // chosen around them.
    void adjust(server::web::WebServerSettings& s) override {
        s.minDeposit = 10;
        s.maxDeposit = 5000;
    }

    // Sends one request as a browser would. The player's cookie is placed behind another one, so
    // the server has to pick it out of the header; an empty token sends no Cookie header at all.
    Reply page(const std::string& method, const std::string& path, const std::string& token,
               const std::string& form = "") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Cookie", "theme=dark; ua=" + token);
        return client_->raw(method, path, headers, form, "application/x-www-form-urlencoded");
    }

    // Gives an empty text when the reply has no Location, which follow then reports as a failure.
    static std::string locationOf(const Reply& r) {
        const auto it = r.headers.find("Location");
        return it == r.headers.end() ? std::string() : it->second;
    }

    // A path from a redirect relative to the page at `from`.
    static std::string follow(const std::string& from, const std::string& location) {
        EXPECT_EQ(location.rfind("../", 0), 0u) << location;
        // Drops the page name, then the last folder. From "/payment/cashfree/250" with
        // "../bank/ord-1" the folder is "/payment/cashfree", cut back to "/payment/", and the
        // result is "/payment/bank/ord-1".
        const std::string folder = from.substr(0, from.rfind('/'));
        return folder.substr(0, folder.rfind('/') + 1) + location.substr(3);
    }

    // Starts a payment of `amount`; the bank page's path.
    std::string startPayment(const std::string& token, const std::string& amount) {
        // The amount travels in the path; the posted form names only the method.
        const std::string path = "/payment/cashfree/" + amount;
        const Reply started = page("POST", path, token, "method=test");
        EXPECT_EQ(started.status, 303) << started.body;
        return follow(path, locationOf(started));
    }

    // Reads the order's key from the hidden field of the bank page. The tests must load that page
    // before they can settle an order, and an empty result means the field was not found.
    static std::string bankKey(const std::string& bankPage) {
        std::smatch m;
        const std::regex key("name=\"key\" value=\"([0-9a-f]+)\"");
        return std::regex_search(bankPage, m, key) ? m[1].str() : std::string();
    }

    // Runs a query that yields one number. An id of 0 means that the query has no placeholder, so
    // nothing is bound.
    std::int64_t count(const std::string& sql, std::int64_t id = 0) {
        auto st = db_->prepare(sql);
        EXPECT_TRUE(st) << st.error();
        if (id != 0) st->bind(1, id);
        EXPECT_EQ(st->step(), server::Statement::Step::Row);
        // Read before the reset, because the row is no longer available after it.
        const std::int64_t n = st->int64(0);
        st->reset();
        return n;
    }
    // Counts ledger entries, not money, so a second credit would show even if the balance looked
    // right.
    std::int64_t deposits(std::int64_t user) {
        return count("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'deposit'", user);
    }
};

TEST_F(PaymentPagesTest, AmountPageShowsTheAmountOnlyWithinTheLimits) {
    const auto [player, token] = makeAccount("payer@example.com");
    struct Case {
        std::string amount;
        int status;
        std::string shows;
    };
    // 9.99 and 5000.01 are one paisa outside the limits, while 10 and 5000 are accepted. The
    // remaining refused amounts are zero or texts that are not plain decimals.
    const Case cases[] = {
        {"100", 200, "Pay \u20b9100"},
        {"12.5", 200, "\u20b912.50"},
        {"10", 200, "\u20b910"},
        {"5000", 200, "\u20b95000"},
        {"9.99", 400, "from \u20b910 to \u20b95000"},
        {"5000.01", 400, "Amount not accepted"},
        {"0", 400, "Amount not accepted"},
        {"1.234", 400, "Amount not accepted"},
        {"1e3", 400, "Amount not accepted"},
    };
    for (const Case& c : cases) {
        const Reply r = page("GET", "/payment/cashfree/" + c.amount, token);
        EXPECT_EQ(r.status, c.status) << c.amount;
        EXPECT_NE(r.body.find(c.shows), std::string::npos) << c.amount << ": " << r.body;
        // An amount refused on the page is refused when posted too.
        if (c.status == 400) {
            EXPECT_EQ(page("POST", "/payment/cashfree/" + c.amount, token).status, 400);
        }
    }
    // The accepted amounts were only read with GET, so showing the page must not create an order
    // either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM deposit_orders"), 0);
}

TEST_F(PaymentPagesTest, WithoutAKnownCookieTheCoverPageSaysSoAndNothingIsStored) {
    const auto [player, token] = makeAccount("payer@example.com");
    // No cookie, an unknown token, and a real token with one character added, which must not match
    // by its beginning.
    for (const std::string& cookie : {std::string(), std::string("0123abcd"), token + "0"}) {
        for (const char* method : {"GET", "POST"}) {
            const Reply r = page(method, "/payment/cashfree/100", cookie, "method=test");
            EXPECT_EQ(r.status, 401) << method << " " << cookie;
            EXPECT_NE(r.body.find("We could not tell who you are"), std::string::npos);
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM deposit_orders"), 0);
    // A token that was good until now stops working with the next request once it is revoked.
    accounts_->revokeToken(token);
    EXPECT_EQ(page("GET", "/payment/cashfree/100", token).status, 401);
}

TEST_F(PaymentPagesTest, AConfirmedOrderCreditsOnceAndEndsOnTheSuccessScheme) {
    const auto [player, token] = makeAccount("payer@example.com");
    const std::string bank = startPayment(token, "250");
    const Reply bankPage = page("GET", bank, token);
    ASSERT_EQ(bankPage.status, 200);
    // The order id is the last segment of the bank page's path.
    const std::string orderId = bank.substr(bank.rfind('/') + 1);
    const std::string key = bankKey(bankPage.body);
    // Stops here if the page had no key, since the requests below would then be refused for the
    // wrong reason.
    ASSERT_FALSE(key.empty());

    // Confirmed twice (a second click, a resent form), then reloaded.
    std::string outcome;
    for (int i = 0; i < 2; ++i) {
        const Reply settled = page("POST", bank, token, "key=" + key + "&decision=confirm");
        // The repeat must get the same redirect as the first confirmation, not an error, so that a
        // resent form still ends on the outcome page.
        ASSERT_EQ(settled.status, 303) << settled.body;
        outcome = follow(bank, locationOf(settled));
    }
    for (int i = 0; i < 2; ++i) {
        const Reply shown = page("GET", outcome, token);
        ASSERT_EQ(shown.status, 200);
        EXPECT_NE(shown.body.find("add-cash-success:" + orderId), std::string::npos);
    }
    // The bank page of a settled order leads to the outcome.
    EXPECT_EQ(page("GET", bank, token).status, 303);

    // One ledger entry in spite of two confirmations and two views of the outcome.
    EXPECT_EQ(deposits(player.id), 1);
    EXPECT_EQ(reload(player.id).deposit, server::moneyFromUnits(250));
    server::Ledger ledger(*db_, server::systemWallClock());
    // The ledger and the balance kept with the account record the same money separately, so both
    // must agree.
    EXPECT_EQ(ledger.total(player.id, server::Wallet::Deposit), reload(player.id).deposit);
    // The game server is asked for one fresh profile of the payer.
    EXPECT_EQ(count("SELECT COUNT(*) FROM profile_notices WHERE user_id = ?", player.id), 1);
    // Declining it now changes nothing.
    EXPECT_EQ(page("POST", bank, token, "key=" + key + "&decision=decline").status, 409);
    // The refused decline must not take back the credit either.
    EXPECT_EQ(reload(player.id).deposit, server::moneyFromUnits(250));
}

TEST_F(PaymentPagesTest, ADeclinedOrderEndsOnTheFailedSchemeAndCreditsNothing) {
    const auto [player, token] = makeAccount("payer@example.com");
    const std::string bank = startPayment(token, "100");
    const std::string key = bankKey(page("GET", bank, token).body);
    const Reply declined = page("POST", bank, token, "key=" + key + "&decision=decline");
    ASSERT_EQ(declined.status, 303);
    const Reply shown = page("GET", follow(bank, locationOf(declined)), token);
    // Only the beginning of the order id is compared here; the success test checks the full id.
    EXPECT_NE(shown.body.find("add-cash-failed:ord-"), std::string::npos);
    // A declined order is settled as well, so confirming it afterwards is a conflict and credits
    // nothing.
    EXPECT_EQ(page("POST", bank, token, "key=" + key + "&decision=confirm").status, 409);
    EXPECT_EQ(deposits(player.id), 0);
    EXPECT_EQ(reload(player.id).deposit, 0);
}

TEST_F(PaymentPagesTest, AnOrderOfAnotherPlayerOrWithoutItsKeyIsRefused) {
    const auto [payer, payerToken] = makeAccount("payer@example.com");
    const auto [other, otherToken] = makeAccount("other@example.com");
    const std::string bank = startPayment(payerToken, "100");
    const std::string key = bankKey(page("GET", bank, payerToken).body);
    const std::string orderId = bank.substr(bank.rfind('/') + 1);

    // The other player is logged in with a valid token, so these replies depend on who owns the
    // order. Even the right key does not help.
    EXPECT_EQ(page("GET", bank, otherToken).status, 404);
    EXPECT_EQ(page("POST", bank, otherToken, "key=" + key + "&decision=confirm").status, 404);
    EXPECT_EQ(page("GET", "/payment/result/" + orderId, otherToken).status, 404);
    // The owner's own requests with a changed key, without a key, and with the right key but an
    // unknown decision.
    EXPECT_EQ(page("POST", bank, payerToken, "key=00" + key + "&decision=confirm").status, 400);
    EXPECT_EQ(page("POST", bank, payerToken, "decision=confirm").status, 400);
    EXPECT_EQ(page("POST", bank, payerToken, "key=" + key + "&decision=maybe").status, 400);
    // An order that does not exist gets the same 404 as another player's order, so the status does
    // not tell the two apart.
    EXPECT_EQ(page("POST", "/payment/bank/ord-ffff", payerToken, "key=" + key + "&decision=confirm")
                  .status,
              404);
    // Counts cannot be negative, so a sum of 0 means neither player was credited.
    EXPECT_EQ(deposits(payer.id) + deposits(other.id), 0);
    // The order is still in its first state after all the refused requests.
    EXPECT_EQ(count("SELECT COUNT(*) FROM deposit_orders WHERE status <> 'created'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM profile_notices"), 0);
}

}  // namespace
}  // namespace webtest
