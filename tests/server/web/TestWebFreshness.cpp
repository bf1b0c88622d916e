// Signed requests made too far from the server's clock, and repeated ones.
#include <gtest/gtest.h>

#include <atomic>

#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

// Milliseconds since 1970, the unit of every time in these tests. Both the server's clock and the
// clients' clocks start from this value, so no result depends on when the test runs.
constexpr std::int64_t kServerNow = 1'798'000'000'000;  // 2026-12-23
constexpr std::int64_t kMinute = 60 * 1000;

// Server and clients read their time from the same `now_`. A test sets how far a client is off
// with `clientOffBy`, or moves both clocks at once by adding to `now_`.
class WebFreshnessTest : public WebServerFixture {
  protected:
    // The server's calendar stands still unless a test moves it.
    server::WallClock serverClock() override {
        // Reads `now_` again at each call, so a test can move the time of a server that is already
        // running.
        return [this] { return now_.load(); };
    }
    // Ten minutes is 600'000 ms. The cases at 9 and 11 minutes lie one minute to either side of
    // it, so the exact edge is not covered.
    void adjust(server::web::WebServerSettings& s) override { s.requestWindowMs = 10 * kMinute; }
    std::unique_ptr<WebTestClient> clientOffBy(std::int64_t offsetMs) {
        return clientAt([this, offsetMs] { return now_.load() + offsetMs; });
    }
    // The refusal comes as HTTP 200 with its own code in the JSON. The fallbacks given to `value`
    // (true, 0, empty text) are the wrong answers, so a missing key fails the check instead of
    // passing it.
    static void expectClockRefusal(const Reply& r, const std::string& what) {
        EXPECT_EQ(r.status, 200) << what << ": the app shows the message";
        EXPECT_EQ(r.json.value("status", true), false) << what;
        EXPECT_EQ(r.json.value("code", 0), 401) << what;
        EXPECT_NE(r.json.value("message", std::string()).find("date and time"), std::string::npos)
            << what << ": " << r.body;
    }

    // Atomic because the clock callbacks may read it while a test is moving it.
    std::atomic<std::int64_t> now_{kServerNow};
};

TEST_F(WebFreshnessTest, RequestsFromAClockOutsideTheWindowAreRefused) {
    auto [account, token] = makeAccount("clock@example.com");
    struct Case {
        const char* name;
        std::int64_t offsetMs;
        bool accepted;
    };
    // The last offset cancels the server's time: 1'798'000'000'000 + (978'307'200'000 -
    // 1'798'000'000'000) leaves 978'307'200'000, the first moment of 2001 in UTC.
    const Case cases[] = {
        {"on time", 0, true},
        {"a few minutes slow", -9 * kMinute, true},
        {"a few minutes fast", 9 * kMinute, true},
        {"too slow", -11 * kMinute, false},
        {"too fast", 11 * kMinute, false},
        {"from 2001", 978'307'200'000 - kServerNow, false},
    };
    for (const auto& c : cases) {
        auto client = clientOffBy(c.offsetMs);
        const Reply get = client->get("/api/v1/appsetting");
        // The token belongs to a real account, so in the refused cases the clock is the only thing
        // wrong with the request.
        const Reply post = client->post("/api/v1/user/profile", {{"token", token}});
        if (c.accepted) {
            EXPECT_EQ(get.json["status"], true) << c.name << ": " << get.body;
            EXPECT_EQ(post.json["status"], true) << c.name << ": " << post.body;
        } else {
            expectClockRefusal(get, c.name);
            expectClockRefusal(post, c.name);
        }
    }
}

TEST_F(WebFreshnessTest, ASignedTimeIsRequired) {
    // "1798000000000x" starts with exactly the server's time, so a parser that stopped at the
    // first non-digit would take it as fresh.
    for (const std::string t : {"", "soon", "1798000000000x", "-5"}) {
        std::string wire = "/api/v1/appsetting?_version=1.25&_t=" + t;
        // Holds the same pairs as `wire`. The signature is made over them, so it matches and only
        // the value of `_t` is left to refuse.
        const Pairs query = {{"_version", "1.25"}, {"_t", t}};
        const Reply r = client_->raw(
            "GET", wire, WebTestClient::signatureHeaders(sign(client_->secret(), {}, query)), "",
            "");
        expectClockRefusal(r, "_t=" + t);
    }
}

TEST_F(WebFreshnessTest, ACapturedFormRequestIsAcceptedOnce) {
    auto [account, token] = makeAccount("replay@example.com");
    give(account.id, server::Wallet::Diamond, 100);
    auto [wire, query] = client_->target("/api/v1/inventory/buy/4");
    const Pairs form = {{"token", token}};
    const auto headers = WebTestClient::signatureHeaders(sign(client_->secret(), form, query));
    // Address, time and signature were computed once above, so each call sends the very same
    // request.
    const auto send = [&] {
        return client_->raw("POST", wire, headers, "token=" + token,
                            "application/x-www-form-urlencoded");
    };
    const Reply first = send();
    EXPECT_EQ(first.json["status"], true) << first.body;
    const auto diamondsAfterBuy = reload(account.id).diamond;
    // Five minutes is still inside the window of ten, so the refusal below has to come from the
    // repeat check (409) and not from the clock (401).
    now_ += 5 * kMinute;
    const Reply again = send();
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json.value("status", true), false);
    EXPECT_EQ(again.json.value("code", 0), 409) << again.body;
    EXPECT_FALSE(again.json.value("message", std::string()).empty());
    // Later still, it is refused for its time.
    now_ += 6 * kMinute;
    // 5 + 6 = 11 minutes after signing, past the window, so the answer is now the clock refusal.
    // The unchanged balance below shows that neither repeat was charged.
    expectClockRefusal(send(), "replayed after the window");
    EXPECT_EQ(reload(account.id).diamond, diamondsAfterBuy);

    // The same request made anew (its own `_t`) is an ordinary request.
    EXPECT_EQ(client_->post("/api/v1/inventory/buy/4", form).json["message"],
              "You already own this item.");
}

TEST_F(WebFreshnessTest, EqualGetsInOneMillisecondAreBothAnswered) {
    // Two phones asking for the settings at the same moment sign the same
    // text: reads of public data are not refused as repeats.
    auto first = clientAt([] { return kServerNow; });
    // Both clients are exactly on the server's time, so the clock check cannot be what refuses
    // either of them.
    auto second = clientAt([] { return kServerNow; });
    EXPECT_EQ(first->get("/api/v1/appsetting").json["status"], true);
    EXPECT_EQ(second->get("/api/v1/appsetting").json["status"], true);
}

}  // namespace
}  // namespace webtest
