// The app's clients against the whole backend on loopback, started from an
// empty data folder: the REST client (real HTTPS, trusting the backend's own
// certificate) fetches the settings, the session connects to the game server
// those settings name, signs a new user up, logs in and plays a two-player
// classic match against a server bot to its end; the database's ledger and
// the profile the app holds then agree on the balance. A second test restarts
// the backend in the middle of a match, which then goes on to its end. The
// servers run with fast timers; every wait is bounded in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/SessionAutoPlayer.h"
#include "e2e/FastBackend.h"
#include "platform/codec/Json.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/DeviceState.h"
#include "platform/device/Reachability.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LoopDriver.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "server/backend/EmbeddedBackend.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/SecureRandom.h"
#include "session/App.h"
#include "session/ConstantsLobby.h"
#include "session/EpochClock.h"
#include "session/GameParams.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"
#include "session/model/WebRecords.h"

namespace e2e {
namespace {

using Json = platform::codec::Json;
constexpr const char* kSecret = "7771234567";

class AppAgainstBackend : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ludo-e2e-" + server::randomHex(6));
        ASSERT_FALSE(std::filesystem::exists(folder));
        backend = std::make_unique<server::backend::EmbeddedBackend>(
            fastBackendSettings(folder / "backend", kSecret));
        const auto started = backend->start();
        ASSERT_TRUE(started.ok()) << started.error();
        LudoGame::App::instance = &app;
        subscriptions.push_back(LudoGame::ServerManager::OnConnectionEventer.subscribe(
            [this](const VNT::VNObject&) { ++connections; }));
        subscriptions.push_back(LudoGame::ServerManager::OnConnectionLostEventer.subscribe(
            [this](const VNT::VNObject&) { ++lostLinks; }));
        for (auto* event :
             {&LudoGame::ServerManager::signUpEventer, &LudoGame::ServerManager::OnLogInEventer}) {
            subscriptions.push_back(event->subscribe(
                [this](const VNT::VNObject& p) { systemReplies.push_back(p.toJson()); }));
        }
    }
    void TearDown() override {
        session.reset();
        subscriptions.clear();
        LudoGame::App::instance = nullptr;
        rest.reset();
        http.reset();
        if (backend) backend->stop();
        backend.reset();
        std::filesystem::remove_all(folder);
    }

    // Frames until `done` or `limit` of real time, waiting on the sockets.
    bool pumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            loop.advanceFrames(1);
            if (http) {
                http->waitForActivity(std::chrono::milliseconds(1));
            } else {
                std::this_thread::yield();
            }
        }
        return true;
    }

    // The settings reply, as the app's REST client gets it.
    Ludo::model::Server fetchGameServer() {
        http = std::make_unique<platform::io::HttpClient>(
            loop, platform::io::HttpClient::Options{backend->caFile().string()});
        rest = std::make_unique<LudoGame::RestClient>(
            LudoGame::RestClient::Services{loop, *http, deviceInfo, epoch},
            LudoGame::RestClient::Settings{backend->baseUrl(), kSecret, "https://store/app"});
        std::string body;
        std::string error;
        rest->wsGet(
            rest->siteUrl().GAME_SETTING_URL, [&](const std::string& b) { body = b; },
            [&](const std::string& e) { error = e.empty() ? "failed" : e; });
        EXPECT_TRUE(pumpUntil([&] { return !body.empty() || !error.empty(); }))
            << "no settings reply";
        EXPECT_EQ(error, "");
        auto reply = platform::codec::parseJson(body);
        EXPECT_TRUE(reply) << body;
        if (!reply || !(*reply)["data"]["servers"].is_array() ||
            (*reply)["data"]["servers"].empty()) {
            ADD_FAILURE() << "no game server in " << body;
            return {};
        }
        return Ludo::model::readJson<Ludo::model::Server>((*reply)["data"]["servers"][0]);
    }

    void openSession(const Ludo::model::Server& server) {
        LudoGame::ServerManager::Settings s;
        s.host = server.host;
        s.tcpPort = server.tcp;
        s.secretKey = kSecret;
        session = std::make_unique<LudoGame::ServerManager>(
            LudoGame::ServerManager::Services{loop, scenes, store, reachability, device}, s);
        // Fake seconds pass faster than the server's real ones.
        session->vnt()->enablePingPong(false, 7, 10);
        const int before = connections;
        session->startConnection();
        ASSERT_TRUE(pumpUntil([&] { return connections > before; })) << "no connection";
    }

    bool accepted(std::size_t before) {
        if (!pumpUntil([&] { return systemReplies.size() > before; })) return false;
        return systemReplies.back().value("status", false);
    }

    std::filesystem::path folder;
    std::unique_ptr<server::backend::EmbeddedBackend> backend;
    platform::FakeClock fakeClock{platform::Seconds(0.005)};
    platform::FrameLoop loop{fakeClock};
    platform::ui::Stage stage{loop};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LudoGame::LocalStore store{*preferences, credentials};
    platform::device::FakeReachability reachability;
    platform::device::DeviceState device;
    platform::device::FixedDeviceInfo deviceInfo{platform::device::desktopDeviceFacts("1.0")};
    LudoGame::FollowingEpochClock epoch{fakeClock, LudoGame::SystemEpochClock().nowMs()};
    LudoGame::App app;
    std::unique_ptr<platform::io::HttpClient> http;
    std::unique_ptr<LudoGame::RestClient> rest;
    std::unique_ptr<LudoGame::ServerManager> session;
    std::vector<platform::Subscription> subscriptions;
    std::vector<Json> systemReplies;
    int connections = 0;
    int lostLinks = 0;
};

TEST_F(AppAgainstBackend, NewUserPlaysAClassicMatchAndTheLedgerMatchesTheProfile) {
    const Ludo::model::Server server = fetchGameServer();
    ASSERT_EQ(server.tcp, backend->gamePort());
    ASSERT_EQ(server.host, "127.0.0.1");
    ASSERT_NO_FATAL_FAILURE(openSession(server));

    const std::string email = "dora@example.com";
    std::size_t before = systemReplies.size();
    const VNT::VNObject form = LudoGame::GameParams::signUp(email, "Dora", "device-1", "", "");
    session->vnt()->register_(std::string(LudoGame::Constants::Lobby::LUDO_LOBBY), email,
                              "secret-pw", &form);
    ASSERT_TRUE(accepted(before)) << "sign-up refused";

    // A second connection logs in with the new password.
    session.reset();
    ASSERT_NO_FATAL_FAILURE(openSession(server));
    before = systemReplies.size();
    session->login(std::string(LudoGame::Constants::Lobby::LUDO_LOBBY), email, "secret-pw");
    ASSERT_TRUE(accepted(before)) << "login refused";
    ASSERT_TRUE(pumpUntil([&] { return app.user() && app.user()->userName == email; }));

    LudoCli::AutoPlayer::Options options;  // the first game: classic, two seats
    options.minDelay = std::chrono::milliseconds(5);
    options.maxDelay = std::chrono::milliseconds(30);
    options.reconnectWait = std::chrono::milliseconds(200);
    LudoCli::SessionAutoPlayer robot(*session, loop, options);
    robot.start(email);
    ASSERT_TRUE(pumpUntil([&] { return robot.player().done(); }, std::chrono::seconds(60)))
        << "the match did not end";
    const auto result = robot.player().result();
    ASSERT_TRUE(result.value("status", false)) << result.dump();
    const std::string outcome = result.value("result", "");
    ASSERT_TRUE(outcome == "WINNER" || outcome == "LOSS") << result.dump();
    EXPECT_GT(result.value("rolls", 0), 0);

    // The ledger's last chip balance is the account's, and the profile the
    // app was sent after the match shows it.
    auto db = server::Database::open((folder / "backend" / "ludo.db").string());
    ASSERT_TRUE(db) << db.error();
    server::AccountStore accounts(**db, server::systemWallClock(), 1000);
    const auto account = accounts.byUserName(email);
    ASSERT_TRUE(account);
    server::Ledger ledger(**db, server::systemWallClock());
    server::Money last = -1;
    server::Money previous = -1;
    int chipEntries = 0;
    for (const auto& entry : ledger.entriesOf(account->id)) {
        if (entry.wallet != server::Wallet::Chips) continue;
        if (previous >= 0) {
            EXPECT_EQ(entry.balanceAfter, previous + entry.amount) << entry.reason;
        }
        previous = last = entry.balanceAfter;
        ++chipEntries;
    }
    EXPECT_GE(chipEntries, 1) << "the entry fee left no ledger row";
    EXPECT_EQ(last, account->chips);
    const bool won = outcome == "WINNER";
    EXPECT_EQ(account->chips, server::moneyFromUnits(won ? 1000 - 100 + 180 : 900));
    EXPECT_TRUE(pumpUntil([&] {
        return app.user() && server::moneyFromUnits(app.user()->totalAmount) == account->chips;
    })) << "profile shows "
        << (app.user() ? app.user()->totalAmount : -1);
}

TEST_F(AppAgainstBackend, SessionReconnectsOnItsOwnAfterABackendRestartMidMatch) {
    const Ludo::model::Server server = fetchGameServer();
    ASSERT_NO_FATAL_FAILURE(openSession(server));
    const std::string email = "eli@example.com";
    std::size_t before = systemReplies.size();
    const VNT::VNObject form = LudoGame::GameParams::signUp(email, "Eli", "device-1", "", "");
    session->vnt()->register_(std::string(LudoGame::Constants::Lobby::LUDO_LOBBY), email,
                              "secret-pw", &form);
    ASSERT_TRUE(accepted(before)) << "sign-up refused";

    LudoCli::AutoPlayer::Options options;
    options.minDelay = std::chrono::milliseconds(5);
    options.maxDelay = std::chrono::milliseconds(30);
    options.reconnectWait = std::chrono::milliseconds(200);
    auto robot = std::make_unique<LudoCli::SessionAutoPlayer>(*session, loop, options);
    robot->start(email);
    ASSERT_TRUE(pumpUntil([&] {
        return robot->player().state() == LudoCli::AutoPlayer::State::Playing &&
               robot->player().result().value("rolls", 0) > 0;
    })) << "the match did not start";

    // The backend goes away in the middle of the match...
    const std::uint16_t gamePort = backend->gamePort();
    const std::uint16_t webPort = backend->webPort();
    rest.reset();
    http.reset();
    backend->stop();
    ASSERT_TRUE(pumpUntil([&] { return lostLinks > 0; })) << "the loss went unnoticed";
    robot.reset();

    // ... and comes back on the same ports over the same data folder; the
    // session connects again on its own.
    backend = std::make_unique<server::backend::EmbeddedBackend>(
        fastBackendSettings(folder / "backend", kSecret, gamePort, webPort));
    const auto started = backend->start();
    ASSERT_TRUE(started.ok()) << started.error();
    ASSERT_EQ(backend->gamePort(), gamePort) << "the game port was taken meanwhile";
    const int connectedBefore = connections;
    ASSERT_TRUE(pumpUntil([&] { return connections > connectedBefore; }))
        << "the session did not reconnect";

    // The account and the match survived the restart: the login names the
    // running match, and the player goes back into it and plays it to its end.
    // The login's reconnect notice decides; no waiting it out on the fake
    // clock, whose frames run far faster than the servers here.
    options.reconnectWait = std::chrono::hours(1);
    robot = std::make_unique<LudoCli::SessionAutoPlayer>(*session, loop, options);
    robot->start(email);
    before = systemReplies.size();
    session->login(std::string(LudoGame::Constants::Lobby::LUDO_LOBBY), email, "secret-pw");
    ASSERT_TRUE(accepted(before)) << "login refused after the restart";
    ASSERT_TRUE(pumpUntil([&] { return robot->player().done(); }, std::chrono::seconds(60)))
        << "the match did not go on to its end after the restart";
    const auto result = robot->player().result();
    EXPECT_TRUE(result.value("status", false)) << result.dump();
}

}  // namespace
}  // namespace e2e
