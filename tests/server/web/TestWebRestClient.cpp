// The app's own REST client against the web server: every kind of request
// it makes (GET with and without a query of its own, form POST, multipart
// POST, the picture upload) passes the server's signature check, with texts
// that need escaping on the wire.

#include <gtest/gtest.h>

#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LoopDriver.h"
#include "server/web/WebRestFixture.h"
#include "session/EpochClock.h"
#include "session/RestClient.h"

namespace webtest {
namespace {

// The REST client answers through callbacks, so each test follows one pattern: make an `Outcome`,
// pass it to the request through `onBody` and `onError`, turn the loop with `run` until one of
// them has fired, then check what was stored.
class WebRestClientTest : public WebRestFixture {
  protected:
    // `done` is set by a success and by an error alike, so it only says that an answer came. The
    // other fields tell which kind it was.
    struct Outcome {
        bool done = false;
        std::string body;
        std::string error;
        Json json;
    };
    // Shared with the callbacks, which hold their own reference. A callback that fires after a
    // test has given up still writes to a live object.
    std::shared_ptr<Outcome> expectOutcome() { return std::make_shared<Outcome>(); }
    // A body that is not JSON leaves `json` null but is still kept in `body`, where the failure
    // messages can show it.
    LudoGame::RestClient::Action onBody(std::shared_ptr<Outcome> o) {
        return [o](const std::string& body) {
            o->done = true;
            o->body = body;
            if (auto j = platform::codec::parseJson(body)) o->json = *j;
        };
    }
    LudoGame::RestClient::ErrorAction onError(std::shared_ptr<Outcome> o) {
        return [o](const std::string& error) {
            o->done = true;
            o->error = error;
        };
    }
    // Drives the loop and the HTTP client together until a callback sets `done`. Tests assert the
    // result first, since the other fields mean nothing before that.
    bool run(const std::shared_ptr<Outcome>& o) {
        return testpeer::runUntil(loop_, *http_, [&o] { return o->done; });
    }
};

TEST_F(WebRestClientTest, GetsPassTheCheck) {
    auto settings = expectOutcome();
    rest_->wsGet(rest_->siteUrl().GAME_SETTING_URL, onBody(settings), onError(settings));
    ASSERT_TRUE(run(settings));
    EXPECT_EQ(settings->error, "");
    EXPECT_EQ(settings->json["data"]["servers"][0]["tcp"], 7999);

    // An address with a query of its own ("?winner=" ... before the app parameters).
    auto waterfall = expectOutcome();
    // The address already contains a "?", so the app's parameters have to be joined to this query,
    // and the signature has to match the combined one.
    rest_->wsGet(rest_->siteUrl().ADS_WATERFALL_GET +
                     "com.tavolinworks.ludo.android?winner=True&min10Spend=False",
                 onBody(waterfall), onError(waterfall));
    ASSERT_TRUE(run(waterfall));
    EXPECT_EQ(waterfall->error, "");
    EXPECT_EQ(waterfall->json["status"], true);
}

TEST_F(WebRestClientTest, FormAndMultipartPostsPassTheCheck) {
    auto [account, token] = makeAccount("rest@example.com");
    auto profile = expectOutcome();
    rest_->wsPost(rest_->siteUrl().GET_PROFILE, {{"token", token}}, onBody(profile),
                  onError(profile));
    ASSERT_TRUE(run(profile));
    EXPECT_EQ(profile->json["status"], true) << profile->body << profile->error;
    EXPECT_EQ(profile->json["data"]["id"], account.id);

    // Keys whose order is not the character order, and values that need escaping.
    const LudoGame::FormData report = {{"deviceId", "d&=+% 1"},     {"accountNumber", "1"},
                                       {"acHolderName", "Ann Lee"}, {"bank.id", "3"},
                                       {"phoneModel", "Pixel ✓ 8"}, {"androidVersion", "a+b=c"}};
    // In "d&=+% 1" the & and = would split the field, + would decode to a space and % would start
    // an escape if sent as they are. As for order, "acHolderName" sorts before "accountNumber" by
    // character code because H comes before c, but after it when case is ignored. Client and
    // server must agree on one order or the signatures differ.
    auto install = expectOutcome();
    rest_->wsPost(rest_->siteUrl().INSTALL_REFERRER_URL, report, onBody(install), onError(install));
    ASSERT_TRUE(run(install));
    EXPECT_EQ(install->json["status"], true) << install->body << install->error;
    // Looks at the stored row because a good status only proves that the signature matched. The
    // exact text shows that the value was escaped and decoded once each.
    auto st = db_->prepare("SELECT device_id FROM install_reports");
    ASSERT_TRUE(st);
    ASSERT_EQ(st->step(), server::Statement::Step::Row);
    EXPECT_EQ(st->text(0), "d&=+% 1");
    // Only the first row was stepped to, so this ends the read before the next request is sent.
    st->reset();

    auto multipart = expectOutcome();
    // The overload that takes file bytes and a file name is the one that sends multipart. The
    // fields again include a dotted key and a character outside ASCII.
    rest_->wsPost(rest_->siteUrl().FCM_URL,
                  {{"user.userName", "rest@example.com"}, {"token", "push token ✓"}}, std::string(),
                  "1.png", onBody(multipart), onError(multipart));
    ASSERT_TRUE(run(multipart));
    EXPECT_EQ(multipart->json["status"], true) << multipart->body << multipart->error;
}

TEST_F(WebRestClientTest, PictureUploadPassesTheCheck) {
    auto [account, token] = makeAccount("upload@example.com");
    auto upload = expectOutcome();
    // The length of 14 is the four opening bytes of a JPEG plus the ten characters of " jpeg
    // body". No error callback is passed, so `error` stays empty and a failure shows in `run` or
    // in the status.
    rest_->UploadFileByte(std::string("\xFF\xD8\xFF\xE0 jpeg body", 14), token, onBody(upload));
    ASSERT_TRUE(run(upload));
    EXPECT_EQ(upload->json["status"], true) << upload->body;
    // The reply's `data` must equal the image saved on the account, which is read afresh from the
    // server's side.
    EXPECT_EQ(reload(account.id).image, upload->json["data"]);
}

TEST_F(WebRestClientTest, RefusalsReachTheErrorCallback) {
    // Shares the loop and the HTTP client with `rest_`, so `run` drives this client's requests as
    // well.
    LudoGame::RestClient wrongSecret({loop_, *http_, device_, epoch_},
                                     {server_->baseUrl(), "0000000000", "https://store/app"});
    auto refused = expectOutcome();
    wrongSecret.wsGet(wrongSecret.siteUrl().GAME_SETTING_URL, onBody(refused), onError(refused));
    ASSERT_TRUE(run(refused));
    EXPECT_EQ(refused->body, "");
    // `rfind` with position 0 tests for a prefix. A bad signature reaches the app as an HTTP error
    // through `onError`, so the body stays empty.
    EXPECT_EQ(refused->error.rfind("HTTP Error: ", 0), 0u) << refused->error;
}

}  // namespace
}  // namespace webtest
