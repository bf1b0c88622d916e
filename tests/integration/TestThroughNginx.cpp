// The shipped nginx configuration in front of the backend, on loopback: two
// web servers over the game server's database behind its HTTPS port, the
// game server's WebSocket listener behind its wss port. The app's REST
// client sends its signed requests through it, and the app's session
// follows the settings reply to wss://, signs up and plays a whole match
// there. With one web server stopped the other answers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/SessionAutoPlayer.h"
#include "integration/NginxFront.h"
#include "integration/SessionWorld.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LoopDriver.h"
#include "server/common/GameCatalog.h"
#include "server/web/WebServer.h"
#include "session/EpochClock.h"
#include "session/RestClient.h"

namespace integration {
namespace {

using server::GameSubType;
using server::GameType;

constexpr const char* kSecret = "5550001234";

class ThroughNginx : public SessionWorld {
  protected:
    void adjust(server::game::GameServerSettings& s) override {
        s.wsPort = 0;
        s.trustedProxies = {"127.0.0.1"};
        clientSettings.transport = VNT::VNServer::VNWebType::WSS;
    }

    void SetUp() override {
        SessionWorld::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 2; ++i) {
            server::web::WebServerSettings w;
            w.bindAddress = "127.0.0.1";
            w.port = 0;
            w.dataDir = (dir / ("web" + std::to_string(i))).string();
            std::filesystem::create_directories(w.dataDir);
            w.databasePath = settings.databasePath;
            w.secretKey = kSecret;
            w.publicHost = "127.0.0.1";
            w.gamePort = server->port();
            w.wsPort = front.wsPort();
            w.wssPort = front.wssPort();
            w.publicBaseUrl = "https://127.0.0.1:" + std::to_string(front.httpsPort()) + "/";
            if (i == 1) {  // one certificate for the whole deployment
                w.certFile = web[0]->certFile().string();
                w.keyFile =
                    (std::filesystem::path(web[0]->certFile()).parent_path() / "web-key.pem")
                        .string();
            }
            web.push_back(std::make_unique<server::web::WebServer>(w));
            auto started = web.back()->start();
            ASSERT_TRUE(started) << started.error();
        }
        cert = web[0]->certFile();
        auto started = front.start({{web[0]->port(), web[1]->port()},
                                    server->wsPort(),
                                    cert,
                                    cert.parent_path() / "web-key.pem"});
        ASSERT_TRUE(started) << started.error();
        clientSettings.caFile = cert.string();
        http = std::make_unique<platform::io::HttpClient>(
            loop, platform::io::HttpClient::Options{cert.string()});
        rest = std::make_unique<LudoGame::RestClient>(
            LudoGame::RestClient::Services{loop, *http, deviceInfo, epoch},
            LudoGame::RestClient::Settings{
                "https://127.0.0.1:" + std::to_string(front.httpsPort()) + "/", kSecret,
                "https://store/app"});
    }
    void TearDown() override {
        rest.reset();
        http.reset();
        closeSession();
        front.stop();
        for (auto& w : web) w->stop();
        SessionWorld::TearDown();
    }

    struct Outcome {
        bool done = false;
        std::string body, error;
        Json json;
    };
    // A GET (no form) or a signed form POST through the front.
    Outcome call(const std::string& url, std::optional<LudoGame::FormData> form = std::nullopt) {
        auto o = std::make_shared<Outcome>();
        auto onBody = [o](const std::string& body) {
            o->done = true;
            o->body = body;
            if (auto j = platform::codec::parseJson(body)) o->json = *j;
        };
        auto onError = [o](const std::string& error) {
            o->done = true;
            o->error = error;
        };
        if (form)
            rest->wsPost(url, *form, onBody, onError);
        else
            rest->wsGet(url, onBody, onError);
        EXPECT_TRUE(testpeer::runUntil(loop, *http, [&] { return o->done; })) << url;
        return *o;
    }

    NginxFront front;
    std::vector<std::unique_ptr<server::web::WebServer>> web;
    std::filesystem::path cert;
    platform::device::FixedDeviceInfo deviceInfo{platform::device::DeviceFacts{}};
    // Real time: the session's frames run the fake clock far ahead, and the
    // web servers refuse requests stamped far from their clocks.
    LudoGame::SystemEpochClock epoch;
    std::unique_ptr<platform::io::HttpClient> http;
    std::unique_ptr<LudoGame::RestClient> rest;
};

TEST_F(ThroughNginx, SignedRequestsAndAGameSessionOverWss) {
    const auto settingsReply = call(rest->siteUrl().GAME_SETTING_URL);
    ASSERT_EQ(settingsReply.error, "");
    const Json& entry = settingsReply.json["data"]["servers"][0];
    EXPECT_EQ(entry["tcp"], server->port()) << "older apps keep their TCP port";
    EXPECT_EQ(entry["wss"], front.wssPort());
    EXPECT_EQ(entry["ws"], front.wsPort());

    // The session takes the wss port from the reply, as the app does.
    openSession();
    LudoGame::ServerManager::settingsArrived(settingsReply.body);
    ASSERT_TRUE(pumpUntil([&] { return connections > 0; }));
    EXPECT_EQ(session->vnt()->url(), "wss://127.0.0.1:" + std::to_string(front.wssPort()));
    ASSERT_TRUE(signUp("front@example.com", "secret-pw"));
    ASSERT_TRUE(pumpUntil([&] { return app.user() && !app.user()->token.empty(); }));
    const std::string token = app.user()->token;

    // Signed form requests reach both web servers' checks through the front.
    for (int i = 0; i < 4; ++i) {
        const auto profile =
            call(rest->siteUrl().GET_PROFILE, LudoGame::FormData{{"token", token}});
        EXPECT_EQ(profile.json["status"], true) << profile.body << profile.error;
        EXPECT_EQ(profile.json["data"]["userName"], "front@example.com");
    }

    LudoCli::AutoPlayer::Options options;
    options.gameId = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    options.minDelay = std::chrono::milliseconds(5);
    options.maxDelay = std::chrono::milliseconds(30);
    options.reconnectWait = std::chrono::milliseconds(200);
    LudoCli::SessionAutoPlayer robot(*session, loop, options);
    robot.start("front@example.com");
    ASSERT_TRUE(pumpUntil([&] { return robot.player().done(); }, std::chrono::seconds(40)));
    EXPECT_TRUE(robot.player().result().value("status", false)) << robot.player().result().dump();
    EXPECT_EQ(lostLinks, 0);

    // One web server goes; the other answers every request.
    web[0]->stop();
    for (int i = 0; i < 4; ++i) {
        const auto profile =
            call(rest->siteUrl().GET_PROFILE, LudoGame::FormData{{"token", token}});
        EXPECT_EQ(profile.json["status"], true) << profile.body << profile.error;
    }
    EXPECT_THAT(misfits, ::testing::IsEmpty());
}

}  // namespace
}  // namespace integration
