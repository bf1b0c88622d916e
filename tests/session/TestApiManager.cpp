/*
 * Drives ApiManager through the real REST client against a loopback HTTPS peer with scripted
 * replies. A test sets the peer's reply, calls the manager, runs frames with settle(), then checks
 * what the peer recorded, what the callbacks got, and what the store, cache and App hold. Replies
 * arrive only while frames run, so a callback that has fired before settle() was answered locally.
 * Validity periods are crossed by moving the fake clock, which the calendar time follows.
 */
#include "session/ApiManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/RestWorld.h"

namespace LudoGame {
namespace {

namespace model = Ludo::model;
using testing::kStartMs;
using testing::RestWorld;
using testpeer::Reply;

constexpr std::int64_t kDayMs = 86'400'000;

// The token and password differ from what a cached profile should show ("tok-A" and an empty
// password), so a test can tell the two sources apart.
const char* kProfileReply =
    R"({"status":true,"code":200,"data":{"id":7,"fullName":"Asha","token":"server-token",)"
    R"("password":"pw","totalAmount":12.5}})";

// `world` is declared before `api` because the manager is built from the world's parts; it is
// therefore also destroyed before them.
class ApiManagerTest : public ::testing::Test {
  protected:
    explicit ApiManagerTest(platform::device::DeviceFacts facts = testing::testFacts())
        : world(std::move(facts)) {
        // Runs after `api` has been constructed, as members are initialised before the constructor
        // body. Requests still carry "tok-A", so the token is read at call time.
        world.store.set(Constants::PKeys::ACCESS_TOKEN, "tok-A");
    }
    // A fatal assertion in a helper leaves only the helper: the test is marked failed but its next
    // lines still run.
    void settle() { ASSERT_TRUE(world.settle()); }
    // Returns a copy, so call it again after more frames to see later requests.
    std::vector<testpeer::Recorded> requests() const { return world.peer.requests(); }

    RestWorld world;
    ApiManager api{{world.rest, world.store, world.cache, world.app}};
};

TEST_F(ApiManagerTest, ProfileIsFetchedStoredCachedAndRaisedThenServedFromTheCache) {
    world.peer.on("POST", "/api/v1/user/profile", Reply{200, kProfileReply});
    std::vector<model::User> raised;
    auto subscription =
        ApiManager::OnProfileApiEvent.subscribe([&](const model::User& u) { raised.push_back(u); });
    std::vector<model::User> got;
    const auto callback = [&](const model::User& u) { got.push_back(u); };

    api.getProfile(callback);
    settle();
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].form, (testpeer::Pairs{{"token", "tok-A"}}));
    EXPECT_TRUE(requests()[0].signatureOk);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 7);
    ASSERT_TRUE(world.app.user());
    EXPECT_EQ(world.app.user()->fullName, "Asha");
    EXPECT_EQ(raised.size(), 1u);

    // Within validity: no request; the token comes from the credential store.
    api.getProfile(callback);
    // Checked before any frame runs: a cached profile reaches the callback inside getProfile
    // itself.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].fullName, "Asha");
    EXPECT_EQ(got[1].token, "tok-A");
    EXPECT_EQ(got[1].password, "");
    // The event is raised for a cached profile as well, so subscribers need not know where it came
    // from.
    EXPECT_EQ(raised.size(), 2u);
    // Frames are run before counting, so that a request wrongly started by the cached call would
    // have reached the peer.
    settle();
    EXPECT_EQ(requests().size(), 1u);

    // Seven IST days later the entry has expired.
    world.advanceMs(8 * kDayMs);
    api.getProfile(callback);
    settle();
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(ApiManagerTest, ProfileRefusalsAndUnreadableRepliesDoNothingButA403LogsOut) {
    // A reply paired with the number of times OnAccessTokenRejected must fire for it.
    struct Case {
        Reply reply;
        int rejections;
    };
    // Logging out takes both a 200 from HTTP and code 403 in the body. The last case has the 403
    // body under a 503 and must not log out; the others are a plain refusal, a body that is not
    // JSON, and data of the wrong type.
    const Case cases[] = {
        {{200, R"({"status":false,"code":403,"message":"expired"})"}, 1},
        {{200, R"({"status":false,"code":500})"}, 0},
        {{200, "<html>maintenance</html>"}, 0},
        {{200, R"({"status":true,"data":"not a user"})"}, 0},
        {{503, R"({"status":false,"code":403})"}, 0},
    };
    for (const Case& c : cases) {
        world.peer.on("POST", "/api/v1/user/profile", c.reply);
        int rejections = 0;
        // Declared after the counter it captures by reference, so it is destroyed first at the end
        // of each pass.
        auto subscription = ApiManager::OnAccessTokenRejected.subscribe([&] { ++rejections; });
        bool called = false;
        api.getProfile([&](const model::User&) { called = true; });
        settle();
        EXPECT_EQ(rejections, c.rejections) << c.reply.body;
        EXPECT_FALSE(called) << c.reply.body;
        EXPECT_FALSE(world.app.user()) << c.reply.body;
        // Also keeps the cases independent: a cached profile would answer the next pass without
        // asking the peer.
        EXPECT_FALSE(world.cache.getProfile()) << c.reply.body;
    }
}

TEST_F(ApiManagerTest, OwnedItemsAfterARefusalStayEmptyUntilAPurchaseClearsThem) {
    world.peer.on("POST", "/api/v1/inventory/purchased", Reply{200, R"({"status":false})"});
    std::vector<std::size_t> sizes;
    const auto callback = [&](const std::vector<model::InventoryBuy>& items) {
        sizes.push_back(items.size());
    };
    api.getMyInventories(callback);
    settle();
    // Not settled on purpose: the refused reply left an empty list in App, and that list answers
    // this call at once. Hence two sizes of 0 from one request.
    api.getMyInventories(callback);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 0}));
    ASSERT_TRUE(world.app.myInventories());
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].form, (testpeer::Pairs{{"token", "tok-A"}}));

    // From here App has a user whose token differs from the stored "tok-A", which shows that a
    // purchase sends the user's token.
    model::User user;
    user.token = "user-token";
    world.app.setUser(user);
    world.peer.on("POST", "/api/v1/inventory/buy/5",
                  Reply{200, R"({"status":true,"message":"ok"})"});
    std::optional<model::ApiBase> bought;
    api.buyInventory(5, [&](const model::ApiBase& reply) { bought = reply; });
    settle();
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->message, "ok");
    EXPECT_EQ(requests().back().form, (testpeer::Pairs{{"token", "user-token"}}));
    // An absent list, unlike an empty one, makes the next getMyInventories ask the server again.
    EXPECT_FALSE(world.app.myInventories());

    world.peer.on("POST", "/api/v1/inventory/purchased",
                  Reply{200, R"({"status":true,"data":[{"id":1,"inventory":{"id":5}},{"id":2}]})"});
    api.getMyInventories(callback);
    settle();
    // The second entry has no "inventory" object and still counts as an owned item.
    EXPECT_EQ(sizes.back(), 2u);
    // The refused list, the purchase and the new list.
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(ApiManagerTest, ShopItemIsFetchedByIdAndFetchedAgainNextTime) {
    world.peer.on("GET", "/api/v1/inventory/3",
                  Reply{200, R"({"status":true,"data":{"id":3,"name":"Royal","amount":20}})"});
    world.peer.on("GET", "/api/v1/inventory/4", Reply{200, R"({"status":false})"});
    std::vector<model::Inventory> got;
    // Both requests are started before any frame runs, so they are pending together. Item 4 is
    // refused and its callback stays silent, which leaves one item in `got`.
    api.getInventory(3, [&](const model::Inventory& item) { got.push_back(item); });
    api.getInventory(4, [&](const model::Inventory& item) { got.push_back(item); });
    settle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "Royal");
    api.getInventory(3, [&](const model::Inventory& item) { got.push_back(item); });
    settle();
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(requests().size(), 3u);
    // The item id travels in the path, so the query holds just the five app parameters.
    for (const auto& request : requests()) EXPECT_EQ(request.query.size(), 5u);
}

TEST_F(ApiManagerTest, WaterfallPathCarriesTheFlagsAndASuccessIsCachedForADay) {
    world.peer.on("GET", "/adsapi/v1/ads/waterfall-setting/abc",
                  Reply{200, R"({"status":true,"data":[{"id":1,"mediationName":"inhouse"}]})"});
    std::vector<std::optional<WaterfallRes>> got;
    const auto callback = [&](const std::optional<WaterfallRes>& w) { got.push_back(w); };
    api.getAdsWaterfall("abc", true, false, callback);
    settle();
    ASSERT_EQ(requests().size(), 1u);
    // The flags are written "True" and "False" with a capital, and the path's own query comes
    // ahead of the app parameters.
    EXPECT_TRUE(requests()[0].target.starts_with(
        "/adsapi/v1/ads/waterfall-setting/abc?winner=True&min10Spend=False&_version=1.25&"))
        << requests()[0].target;
    EXPECT_TRUE(requests()[0].signatureOk);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->data.at(0).mediationName, "inhouse");

    // The flags are swapped, yet the cached answer is returned at once: the cache does not tell
    // flag combinations apart.
    api.getAdsWaterfall("abc", false, true, callback);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], got[0]);
    // Exactly one day is already enough for the entry to expire.
    world.advanceMs(kDayMs);
    api.getAdsWaterfall("abc", false, true, callback);
    settle();
    ASSERT_EQ(requests().size(), 2u);
    // The new request carries the flags of the call that caused it, not those of the first one.
    EXPECT_NE(requests()[1].target.find("?winner=False&min10Spend=True&"), std::string::npos);
}

TEST_F(ApiManagerTest, WaterfallRefusalsAndFailuresCallBackWithNothing) {
    // A refusal, an HTTP error and broken JSON look the same to the caller: one call with an empty
    // optional. A failed profile request, by contrast, does not call back at all.
    for (const Reply& reply :
         {Reply{200, R"({"status":false})"}, Reply{500, ""}, Reply{200, "[not json"}}) {
        world.peer.on("GET", "/adsapi/v1/ads/waterfall-setting/abc", reply);
        std::vector<std::optional<WaterfallRes>> got;
        api.getAdsWaterfall("abc", false, false,
                            [&](const std::optional<WaterfallRes>& w) { got.push_back(w); });
        settle();
        ASSERT_EQ(got.size(), 1u) << reply.body;
        EXPECT_FALSE(got[0]) << reply.body;
        // If a failure were cached, the next reply in the loop would never be requested.
        EXPECT_FALSE(world.cache.getWaterfallRes());
    }
}

TEST_F(ApiManagerTest, EmojiListIsCachedForADayAndARefusalGivesAnEmptyList) {
    world.peer.on("GET", "/api/v1/emoji/all", Reply{200, R"({"status":false})"});
    std::vector<std::size_t> sizes;
    const auto callback = [&](const std::vector<Emoji>& list) { sizes.push_back(list.size()); };
    api.getEmojies(callback);
    settle();
    world.peer.on("GET", "/api/v1/emoji/all",
                  Reply{200, R"({"status":true,"data":[{"id":1,"name":"smile"},{"id":2}]})"});
    // Has to reach the server again, because the empty list from a refusal is not kept, unlike the
    // owned items above.
    api.getEmojies(callback);
    settle();
    api.getEmojies(callback);
    settle();
    // 0 from the refusal, 2 from the server, 2 from the cache: three calls, two requests.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 2, 2}));
    EXPECT_EQ(requests().size(), 2u);
    world.advanceMs(kDayMs);
    api.getEmojies(callback);
    settle();
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(ApiManagerTest, RewardClaimSendsNameAmountIdTokensAndPassesTheReplyText) {
    world.peer.on("POST", "/api/v1/ads/rewardadclaim", Reply{200, R"({"status":true})"});
    std::vector<std::string> replies;
    api.rewardClaim(2.5f, "coin", "ad-1.complete.ab",
                    [&](const std::string& text) { replies.push_back(text); });
    settle();
    // The callback gets the reply body as text, unparsed.
    EXPECT_EQ(replies, std::vector<std::string>{R"({"status":true})"});
    // Pairs are compared in sequence, so the order of the form fields is checked too. The id is
    // "id" followed by the calendar time in milliseconds, here "id1766400000000".
    EXPECT_EQ(requests().at(0).form, (testpeer::Pairs{{"name", "coin"},
                                                      {"amount", "2.5"},
                                                      {"id", "id" + std::to_string(kStartMs)},
                                                      {"token", "tok-A"},
                                                      {"adToken", "ad-1.complete.ab"}}));
    EXPECT_TRUE(requests()[0].signatureOk);
}

TEST_F(ApiManagerTest, InstallReportIsSentInOrderAndMarksAnOldUserOnlyOnAReply) {
    world.peer.on("POST", "/api/v1/installreferrer", Reply{500, ""});
    api.referralInstall(99);
    settle();
    // The 500 must leave the mark at "false", so that a failed report does not count as made.
    EXPECT_EQ(world.store.get(Constants::PKeys::oldUser), "false");
    // Both times in the form are the current time, and the fake clock has not moved since the
    // start.
    const std::string now = std::to_string(kStartMs);
    EXPECT_EQ(requests().at(0).form, (testpeer::Pairs{{"appName", "Ludo Tavolin"},
                                                      {"versionCode", "125"},
                                                      {"versionName", "1.25"},
                                                      {"androidVersion", "Android OS 14 / API-34"},
                                                      {"phoneModel", "Pixel Test"},
                                                      {"platform", "Android"},
                                                      {"deviceId", "device-1"},
                                                      {"referrerUrl", ""},
                                                      {"referrerClickTime", now},
                                                      {"appInstallTime", now},
                                                      {"instantExperienceLaunched", "false"}}));
    EXPECT_TRUE(requests()[0].signatureOk);

    // The body is deliberately not JSON: a 200 alone sets the mark.
    world.peer.on("POST", "/api/v1/installreferrer", Reply{200, "anything"});
    api.referralInstall(99);
    settle();
    EXPECT_EQ(world.store.get(Constants::PKeys::oldUser), "true");
}

TEST_F(ApiManagerTest, RepliesAfterTheManagerIsGoneAreDropped) {
    world.peer.on("POST", "/api/v1/user/profile", Reply{200, kProfileReply});
    bool called = false;
    {
        // The inner scope destroys the manager while its request is pending; the REST client
        // belongs to `world` and lives on.
        ApiManager shortLived({world.rest, world.store, world.cache, world.app});
        shortLived.getProfile([&](const model::User&) { called = true; });
    }
    settle();
    // The request still goes out and is answered, so the silence checked below comes from dropping
    // the reply, not from cancelling the request.
    EXPECT_EQ(world.peer.count(), 1u);
    EXPECT_FALSE(called);
    EXPECT_FALSE(world.app.user());
}

TEST(ApiManagerVersionCode, IsTheVersionTimesAHundred) {
    // The version is read as a decimal number: "1.3" gives 130, not 103, and text that is no
    // number gives 0.
    const std::pair<const char*, const char*> cases[] = {
        {"1.3", "130"}, {"1.25", "125"}, {"2", "200"}, {"0.1", "10"}, {"beta", "0"}};
    for (const auto& [version, code] : cases) {
        auto facts = testing::testFacts();
        facts.appVersion = version;
        // The device facts are fixed when a world is built, so each version needs its own.
        RestWorld world(facts);
        world.peer.on("POST", "/api/v1/installreferrer", Reply{200, "ok"});
        ApiManager api({world.rest, world.store, world.cache, world.app});
        api.referralInstall(1);
        ASSERT_TRUE(world.settle());
        // versionCode is the second field of the install form, after appName.
        EXPECT_EQ(world.peer.requests().at(0).form.at(1),
                  (std::pair<std::string, std::string>{"versionCode", code}))
            << version;
    }
}

}  // namespace
}  // namespace LudoGame
