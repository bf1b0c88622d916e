// The house ad network and the reward claims over real HTTPS: creatives or
// no fill, completion tokens only after the whole video, every credit once
// and with its ledger row, the amounts the server's rules decide.

#include <gtest/gtest.h>

#include <atomic>

#include "server/common/AdRewards.h"
#include "server/common/DailyBonus.h"
#include "server/web/HouseAdNetwork.h"
#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

// Times are in milliseconds. The start is midnight UTC, so the few minutes a test adds never reach
// the next day.
constexpr std::int64_t kStart = 1'767'225'600'000;  // 2026-01-01T00:00:00Z
constexpr std::int64_t kVideoMs = 15'000;

// Plays one signed-in player who watches ads and claims rewards. The tests chain the helpers:
// serve gives an impression's id, complete or clicked turns it into a token, and claim trades the
// token for chips. Time passes only when a test adds to now_.
class HouseAdsTest : public WebServerFixture {
  protected:
    // The server reads the test's clock at each call, so a video of 15 seconds takes no real time.
    server::WallClock serverClock() override {
        return [this] { return now_.load(); };
    }
    void adjust(server::web::WebServerSettings& s) override {
        // The same length as the one the tests add to the clock, which lets them hit the limit to
        // the millisecond.
        s.ads.rewardedMs = static_cast<int>(kVideoMs);
        s.ads.tokenKey = "house-network-key";
        s.promotionDir = LUDO_PROMOTION_DIR;
    }
    void SetUp() override {
        WebServerFixture::SetUp();
        // The base SetUp comes first, because the account is made with what it prepares.
        auto [account, token] = makeAccount("watcher@example.com");
        account_ = account;
        token_ = token;
    }

    // A creative of `format`, its id.
    std::string serve(const std::string& format = "rewarded") {
        const Reply r = client_->get("/adnet/v1/ad/" + format);
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.json.value("status", false), true) << r.body;
        return r.json["data"].value("id", std::string());
    }
    // Returns the whole reply, since some tests expect a refusal here.
    Reply complete(const std::string& id) {
        return client_->post("/adnet/v1/complete", {{"id", id}});
    }
    // The completion token of a video watched to its end.
    std::string watched(const std::string& format = "rewarded") {
        const std::string id = serve(format);
        // The clock must move between serving and completing, as the server measures the time
        // since the ad was served.
        now_ += kVideoMs;
        const Reply r = complete(id);
        EXPECT_EQ(r.json.value("status", false), true) << r.body;
        return r.json.value("data", std::string());
    }
    std::string clicked(const std::string& id) {
        const Reply r = client_->post("/adnet/v1/click", {{"id", id}});
        EXPECT_EQ(r.json.value("status", false), true) << r.body;
        return r.json.value("data", std::string());
    }
    // Claims a reward by its name. The amount sent is absurd on purpose: what is paid must not
    // depend on it. token_ stands for the player, adToken for the ad.
    Reply claim(const std::string& name, const std::string& adToken) {
        return client_->post("/api/v1/ads/rewardadclaim",
                             {{"name", name},
                              {"amount", "99999"},
                              {"id", "id" + std::to_string(now_.load())},
                              {"token", token_},
                              {"adToken", adToken}});
    }
    // The amount credited, or -1 for a refusal, which no real payment can be mistaken for.
    static double paid(const Reply& r) {
        if (!r.json.value("status", false)) return -1;
        return r.json["data"].value("amount", -1.0);
    }
    // Loads the account again, as account_ is a copy from SetUp and does not follow later credits.
    double chips() { return server::moneyToFloat(reload(account_.id).chips); }
    int ledgerRows(const std::string& reason) {
        int rows = 0;
        // Each comparison adds 1 or 0, so the sum is the number of rows with this reason.
        for (const auto& e : server::Ledger(*db_, server::systemWallClock()).entriesOf(account_.id))
            rows += e.reason == reason;
        return rows;
    }

    // Atomic, so that the server can read it on another thread while the test moves it.
    std::atomic<std::int64_t> now_{kStart};
    server::Account account_;
    std::string token_;
};

TEST_F(HouseAdsTest, EachFormatIsServedACreativeWithPictureAndClickThrough) {
    for (const char* format :
         {"banner", "middle", "interstitial", "rewarded", "rewardedinterstitial", "appopen"}) {
        const Reply r = client_->get(std::string("/adnet/v1/ad/") + format);
        ASSERT_EQ(r.status, 200) << format;
        const Json& ad = r.json["data"];
        EXPECT_EQ(ad.value("format", std::string()), format);
        EXPECT_NE(ad.value("img", std::string()).find("/upload/homebanner/ad-"), std::string::npos);
        EXPECT_EQ(ad.value("url", std::string()), settings_.storePage);
        EXPECT_EQ(ad.value("rewarded", false), server::web::HouseAdNetwork::rewardedFormat(format));
    }
    // An unknown format is refused with a code in the JSON body, not judged here by the HTTP
    // status.
    EXPECT_EQ(client_->get("/adnet/v1/ad/popup").json.value("code", 0), 404);
}

TEST_F(HouseAdsTest, ACreativesPictureIsServed) {
    const Reply r = client_->get("/adnet/v1/ad/banner");
    const std::string img = r.json["data"].value("img", std::string());
    // Cuts the scheme and host off the picture's URL, as the client asks by path. Were "/upload/"
    // not in it, substr would throw and fail the test.
    const std::string path = img.substr(img.find("/upload/"));
    EXPECT_EQ(client_->get(path).status, 200) << path;
}

TEST_F(HouseAdsTest, AVideoWatchedToTheEndCreditsOnce) {
    const double before = chips();
    const std::string token = watched();
    const Reply first = claim("Hourly Ad", token);
    EXPECT_EQ(paid(first), 200) << first.body;
    EXPECT_DOUBLE_EQ(first.json["data"].value("totalAmount", 0.0), before + 200);
    EXPECT_DOUBLE_EQ(chips(), before + 200);
    // The same token a second time is answered with 409, and neither the balance nor the ledger
    // changes.
    const Reply again = claim("Hourly Ad", token);
    EXPECT_EQ(again.json.value("code", 0), 409) << again.body;
    EXPECT_DOUBLE_EQ(chips(), before + 200);
    EXPECT_EQ(ledgerRows("free coins video"), 1);
}

TEST_F(HouseAdsTest, AVideoClosedEarlyGetsNoTokenAndCreditsNothing) {
    const double before = chips();
    const std::string id = serve();
    // One millisecond short: 14999 of 15000.
    now_ += kVideoMs - 1;
    const Reply early = complete(id);
    EXPECT_EQ(early.json.value("status", true), false);
    EXPECT_EQ(early.json.value("message", std::string()), "The ad was closed before its end.");
    // A banner is no video: it never earns a token.
    const std::string banner = serve("banner");
    // The full video time passes, so the refusal can only come from the format.
    now_ += kVideoMs;
    EXPECT_EQ(complete(banner).json.value("status", true), false);
    EXPECT_DOUBLE_EQ(chips(), before);
}

TEST_F(HouseAdsTest, ForgedAndMisusedTokensAreRefused) {
    const std::string id = serve();
    const std::string click = clicked(id);
    now_ += kVideoMs;
    const std::string token = complete(id).json.value("data", std::string());
    std::string tampered = token;
    // Changes the last character whatever it was: a '0' becomes '1', anything else becomes '0'.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    const std::string otherId = std::string(32, 'a');
    // From nothing at all to near misses: a changed last character, a well-formed token with a
    // made-up id and signature, one without its signature, and a genuine token of the wrong kind.
    for (const std::string& bad : {std::string(), std::string("garbage"), tampered,
                                   otherId + ".complete." + std::string(64, '0'), id + ".complete",
                                   click /* a click token for a reward */}) {
        const Reply r = claim("Hourly Ad", bad);
        EXPECT_EQ(r.json.value("status", true), false) << bad;
        EXPECT_EQ(r.json.value("message", std::string()), "This video cannot be rewarded.") << bad;
    }
    // Here the token is genuine and unused, so it is the unknown reward name that is refused.
    EXPECT_EQ(claim("Free Chips", token).json.value("message", std::string()),
              "This reward is not known.");
    EXPECT_EQ(ledgerRows("free coins video"), 0);
}

TEST_F(HouseAdsTest, AClaimNeedsTheSignedInPlayer) {
    // Only claim sends token_, so the video is still served and completed, and the refusal
    // concerns the player alone.
    token_ = "not-a-token";
    const Reply r = claim("Hourly Ad", watched());
    EXPECT_EQ(r.json.value("code", 0), 403) << r.body;
}

TEST_F(HouseAdsTest, TheLadderIsTheServersWhateverAmountIsSent) {
    // Each round takes 16 seconds of the test's clock, 15 for the video and 1 after it, so all
    // four steps fall well within the window.
    for (double step : {200.0, 250.0, 300.0, 350.0}) {
        EXPECT_EQ(paid(claim("Hourly Ad", watched())), step);
        now_ += 1000;
    }
    const Reply used = claim("Hourly Ad", watched());
    EXPECT_EQ(used.json.value("status", true), false);
    // The claim comes 16 seconds after the last step, 1 from the loop and 15 from the video, which
    // leaves 29 minutes 44 seconds of the thirty.
    EXPECT_NE(used.json.value("message", std::string()).find("Come back in 0:29:"),
              std::string::npos)
        << used.body;
    // Thirty minutes after the last step the ladder starts again.
    now_ += server::AdRewards::kWindowMs;
    EXPECT_EQ(paid(claim("Hourly Ad", watched())), 200);
}

TEST_F(HouseAdsTest, AClickPaysTwiceTheSameStepOnceWhicheverComesFirst) {
    const std::string id = serve();
    const std::string click = clicked(id);
    // A click token needs no watching time. It pays 2 x 200, twice the step its video would pay,
    // and the video claimed afterwards still gets that step's 200.
    EXPECT_EQ(paid(claim("Hourly Ad Click", click)), 400);
    now_ += kVideoMs;
    EXPECT_EQ(paid(claim("Hourly Ad", complete(id).json.value("data", std::string()))), 200);
    // The click is spent. Click and video together used up one step, so the next video pays 250
    // and not 300.
    EXPECT_EQ(claim("Hourly Ad Click", click).json.value("code", 0), 409);
    // One impression, one family: the click of an hourly video pays no low-coin reward.
    EXPECT_EQ(paid(claim("Hourly Ad", watched())), 250);
}

TEST_F(HouseAdsTest, TheLowCoinOfferIsPaidOnlyBelowFiveHundredChips) {
    // Lifts the balance above the limit, so that the first claim is refused.
    give(account_.id, server::Wallet::Chips, 1000);
    Reply refused = claim("Low Coin Ad", watched());
    EXPECT_EQ(refused.json.value("message", std::string()),
              "This offer is only for players below 500 coins.");
    const double start = chips();
    // Takes away all but 150.5 chips, whatever the balance was: from 1000 it would take 849.5.
    ASSERT_TRUE(server::Ledger(*db_, server::systemWallClock())
                    .change(account_.id, server::Wallet::Chips,
                            -server::moneyFromUnits(start - 150.5), "test", ""));
    const std::string id = serve("rewardedinterstitial");
    const std::string click = clicked(id);
    now_ += kVideoMs;
    const std::string token = complete(id).json.value("data", std::string());
    // 150.5 + 400 = 550.5, so the player is now over the limit; the click is still paid, as it
    // belongs to an offer already granted.
    EXPECT_EQ(paid(claim("Low Coin Ad", token)), 400);
    // Now above 500, the click still pays twice the offer of its video.
    EXPECT_EQ(paid(claim("Low Coin Ad Click", click)), 800);
    EXPECT_DOUBLE_EQ(chips(), 150.5 + 1200);
    // Video and click are booked under the same reason; the refused claim left no row.
    EXPECT_EQ(ledgerRows("low coins video"), 2);
}

TEST_F(HouseAdsTest, TheDailyBonusIsDoubledOnceAfterItsClaim) {
    EXPECT_EQ(claim("Double Daily", watched()).json.value("message", std::string()),
              "Claim today's bonus first.");
    // The day must come from the test's clock, which the server goes by, and not from the
    // system's.
    const auto today = server::DailyBonus::utcDay(now_.load());
    // Writes the bonus state straight into the store in place of a claim. With this state the
    // video pays 300 and its click twice that, 600.
    ASSERT_TRUE(accounts_->setBonusState(account_.id, 3, today));
    const std::string id = serve();
    const std::string click = clicked(id);
    now_ += kVideoMs;
    EXPECT_EQ(paid(claim("Double Daily", complete(id).json.value("data", std::string()))), 300);
    EXPECT_EQ(paid(claim("Double Daily Click", click)), 600);
    // A fresh video does not help: the limit is on the day, not on the token.
    EXPECT_EQ(claim("Double Daily", watched()).json.value("message", std::string()),
              "Today's bonus has already been doubled.");
    EXPECT_EQ(ledgerRows("daily bonus doubled"), 2);
}

class HouseAdsEmptyTest : public HouseAdsTest {
  protected:
    // Replaces the adjust of HouseAdsTest without calling it, so the video length, token key and
    // picture folder set there do not apply. The same holds for the failing network below.
    void adjust(server::web::WebServerSettings& s) override { s.ads.fillRate = 0; }
};

TEST_F(HouseAdsEmptyTest, WithoutFillTheNetworkSaysSo) {
    const Reply r = client_->get("/adnet/v1/ad/rewarded");
    // Having no ad to show is a normal answer: HTTP 200, with the 204 only in the JSON body.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json.value("status", true), false);
    EXPECT_EQ(r.json.value("code", 0), 204);
}

class HouseAdsFailingTest : public HouseAdsTest {
  protected:
    void adjust(server::web::WebServerSettings& s) override { s.ads.failRate = 1; }
};

TEST_F(HouseAdsFailingTest, AFailingNetworkAnswersAServerError) {
    // A failure, unlike an empty answer, shows in the HTTP status itself.
    EXPECT_EQ(client_->get("/adnet/v1/ad/banner").status, 503);
}

}  // namespace
}  // namespace webtest
