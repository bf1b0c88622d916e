/*
 * Drives a ServerManager through a real RestClient and HttpClient against a local HTTPS peer. It
 * checks that its operations are sent signed, and that upload results come back as an event. The
 * fixture builds the client from the peer's address and certificate but leaves attaching it to the
 * test, so the manager can also be exercised without one. Replies are set on the peer before a
 * call is made. The loop is then run until the client has nothing pending, and only after that are
 * the collected texts and recorded requests compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/HttpsPeer.h"
#include "platform/io/LoopDriver.h"
#include "session/EpochClock.h"
#include "session/RestClient.h"
#include "session/SessionFixture.h"

namespace LudoGame::test {
namespace {

using testpeer::Reply;

class ServerManagerRest : public SessionFixture {
  protected:
    ServerManagerRest() {
        platform::device::DeviceFacts facts;
        facts.appVersion = "1.0";
        facts.platformName = "Android";
        device_ = std::make_unique<platform::device::FixedDeviceInfo>(facts);
        rest = std::make_unique<RestClient>(RestClient::Services{loop, http, *device_, epoch},
                                            RestClient::Settings{web.baseUrl(), "1234567890", ""});
        store.set(Constants::PKeys::ACCESS_TOKEN, "tok-9");
    }
    // session belongs to the base class, whose members are destroyed after the ones declared here.
    // Resetting it first ends it while rest, http and web still exist.
    ~ServerManagerRest() override { session.reset(); }
    bool settle() {
        return testpeer::runUntil(loop, http, [this] { return rest->pending() == 0; });
    }

    // Must stay above http, whose initialiser reads certFile() from it, because members are built
    // in declaration order.
    testpeer::HttpsPeer web{"1234567890"};
    platform::io::HttpClient http{loop, {web.certFile().string()}};
    FollowingEpochClock epoch{clock, 1'700'000'000'000};
    // Declared before rest so that it is destroyed after it, since the client's services are built
    // from *device_.
    std::unique_ptr<platform::device::FixedDeviceInfo> device_;
    std::unique_ptr<RestClient> rest;
};

TEST_F(ServerManagerRest, OperationsGoThroughTheRestClientAndUploadsRaiseTheirEvent) {
    ServerManager& s = start();
    std::vector<std::string> uploads;
    auto subscription = ServerManager::UploadImageDoneEventer.subscribe(
        [&](const std::string& reply) { uploads.push_back(reply); });

    // Without a REST client nothing is sent and nothing raised.
    s.UploadFileByte("jpeg");
    std::string url = "https://h/x";
    EXPECT_TRUE(s.getGetQuery(url).empty());

    s.setRestClient(rest.get());
    web.on("POST", "/api/v1/profileimageupdate", Reply{200, R"({"status":true})"});
    web.on("GET", "/api/v1/appsetting", Reply{502, ""});
    s.UploadFileByte("jpeg");
    std::vector<std::string> errors;
    s.wsGet(rest->siteUrl().GAME_SETTING_URL, {},
            [&](const std::string& error) { errors.push_back(error); });
    ASSERT_TRUE(settle());
    EXPECT_EQ(uploads, std::vector<std::string>{R"({"status":true})"});
    EXPECT_EQ(errors, std::vector<std::string>{"HTTP Error: 502 Bad Gateway"});
    const auto requests = web.requests();
    // Exactly two requests, so the upload made before setRestClient was dropped and not queued for
    // later.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) EXPECT_TRUE(request.signatureOk) << request.path;
    // Nothing fixes which of the two requests reaches the peer first, so the upload is found by
    // its path.
    const auto& upload =
        requests[0].path == "/api/v1/profileimageupdate" ? requests[0] : requests[1];
    EXPECT_EQ(upload.form.at(0), (std::pair<std::string, std::string>{"token", "tok-9"}));

    // A failed upload raises the same event as a successful one, with the error text in place of
    // the reply body.
    web.on("POST", "/api/v1/profileimageupdate", Reply{500, ""});
    s.UploadFileByte("jpeg");
    ASSERT_TRUE(settle());
    EXPECT_EQ(uploads.back(), "HTTP Error: 500 Internal Server Error");
}

}  // namespace
}  // namespace LudoGame::test
