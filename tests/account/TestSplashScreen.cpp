/*
 * Runs the splash scene and checks what it asks of the start-up services, how its bar fills and
 * when it gives way to the lobby. SplashWorld passes one FakeWeb as all three services; it keeps
 * the settings callback, so a test chooses whether the reply comes during the splash, in the lobby
 * or as an error. A good reply ends up in App and in the ServerManager, a bad one leaves both as
 * they were. Launching loads the scene and runs one frame, after which time moves only when the
 * test advances it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/ConstantsScene.h"
#include "account/ShellWorld.h"
#include "account/SplashScreen.h"
#include "platform/device/DeviceState.h"
#include "platform/device/Reachability.h"
#include "session/App.h"
#include "session/ServerManager.h"

namespace LudoGame {
namespace {

using platform::Log;

// The web side of the start-up, answered when the test says.
struct FakeWeb : AppSettingsSource, BillingService, InstallReporter {
    // Holds the unanswered callbacks; the size is the number of requests, and calling an entry
    // delivers the reply.
    std::vector<AppSettingsSource::Done> settingsAsked;
    std::vector<std::vector<std::string>> billingStarted;
    int installReports = 0;

    void getAppSetting(AppSettingsSource::Done done) override {
        settingsAsked.push_back(std::move(done));
    }
    void InitializePurchasing(const std::vector<std::string>& ids) override {
        billingStarted.push_back(ids);
    }
    void referralInstall() override { ++installReports; }
};

const char* kSettings = R"({"status": true, "message": "ok", "data": {"minVersion": 1,
  "maxVersion": 2, "apkUrl": "", "maintenance": false,
  "servers": [{"name": "chat", "host": "10.0.0.9", "tcp": 1111},
              {"name": "LUDO", "host": "127.0.0.1", "tcp": 7999, "ws": 7080, "wss": 7443}]}})";

struct SplashWorld {
    FakeWeb web;
    // Takes the address of web, which therefore has to be declared before it.
    test::ShellWorld w{StartUpServices{&web, &web, &web}};
    App app;
    platform::device::FakeReachability reachability;
    platform::device::DeviceState device;
    // Optional so that it can be created after App::instance is set and destroyed before that
    // pointer is cleared.
    std::optional<ServerManager> session;
    std::vector<std::string> logged;

    // Absent leaves the lobby scene unregistered, so the hand-over has no target and the splash
    // can be watched beyond its usual end.
    enum class Lobby { Registered, Absent };
    explicit SplashWorld(Lobby lobby = Lobby::Registered) {
        App::instance = &app;
        session.emplace(ServerManager::Services{w.loop, w.scenes, w.store, reachability, device},
                        ServerManager::Settings{});
        if (lobby == Lobby::Registered) {
            w.scenes.registerScene(std::string(Constants::Scene::LOBBY_SCENE),
                                   [](platform::ui::Node&) { return platform::success(); });
        }
        Log::setSink([this](Log::Level, std::string_view line) { logged.emplace_back(line); });
        Log::setEnabled(true);
    }
    ~SplashWorld() {
        session.reset();
        App::instance = nullptr;
    }
    void launch() {
        ASSERT_TRUE(w.scenes.load(Constants::Scene::SPLASH_SCENE).ok());
        // The scene change takes effect in the loop, so a frame must pass before the splash is
        // active.
        w.frames(1);
        ASSERT_EQ(w.scenes.activeScene(), "SplashScreen");
    }
    // Null once the splash is gone, so a test checks the pointer before reading the fill.
    platform::ui::Image* bar() {
        return SplashScreen::instance ? SplashScreen::instance->progressBar.get() : nullptr;
    }
};

TEST(SplashScreen, StartsTheRunAndHandsOverToTheLobbyAfterATenthOfASecond) {
    SplashWorld s;
    // Starts from 1 so that the reset to 0 by the splash can be seen.
    s.w.store.set(Constants::PKeys::ONLINE_PLAYER, 1);
    s.launch();
    EXPECT_EQ(s.w.store.get(Constants::PKeys::ONLINE_PLAYER), 0);
    EXPECT_EQ(s.web.settingsAsked.size(), 1u);
    // The inner braces are one empty list: billing was started exactly once, with no product ids.
    EXPECT_EQ(s.web.billingStarted, std::vector<std::vector<std::string>>{{}});
    EXPECT_EQ(s.web.installReports, 1);

    ASSERT_NE(s.bar(), nullptr);
    EXPECT_LT(s.bar()->fillAmount(), 0.02f);
    s.w.advance(0.05);
    EXPECT_GT(s.bar()->fillAmount(), 0.0f);
    EXPECT_EQ(s.w.scenes.activeScene(), "SplashScreen");
    // The two steps add up to 0.15 s, past the 0.1 s hand-over; after the first 0.05 s the splash
    // was still active.
    s.w.advance(0.1);
    EXPECT_EQ(s.w.scenes.activeScene(), "LobbyScene");
    s.w.frames(1);
    EXPECT_EQ(SplashScreen::instance, nullptr);
}

TEST(SplashScreen, ProgressBarFillsInOneAndAHalfSeconds) {
    // Without a lobby to hand over to, the splash stays on screen.
    SplashWorld s(SplashWorld::Lobby::Absent);
    s.launch();
    s.w.advance(0.75);
    ASSERT_NE(s.bar(), nullptr);
    // Half of 1.5 s gives 0.5; the tolerance of 0.03 allows about 0.045 s of frame rounding.
    EXPECT_NEAR(s.bar()->fillAmount(), 0.5f, 0.03f);
    // Now 1.55 s have been advanced, so the fill must stop at 1 and not overshoot.
    s.w.advance(0.8);
    EXPECT_FLOAT_EQ(s.bar()->fillAmount(), 1.0f);
}

TEST(SplashScreen, SettingsThatArriveInTheLobbyPickTheGameServer) {
    SplashWorld s;
    s.launch();
    s.w.advance(0.2);
    ASSERT_EQ(s.w.scenes.activeScene(), "LobbyScene");
    ASSERT_EQ(s.web.settingsAsked.size(), 1u);
    // The splash has already handed over, so its callback must work without the splash scene.
    s.web.settingsAsked[0](std::string(kSettings));
    ASSERT_TRUE(s.app.gameSettingData());
    ASSERT_TRUE(s.app.gameSettingData()->data);
    EXPECT_EQ(s.app.gameSettingData()->data->servers.size(), 2u);
    EXPECT_EQ(s.session->settings().host, "127.0.0.1");
    EXPECT_EQ(s.session->PORT(), 7999);
}

TEST(SplashScreen, WithoutNetworkTheLobbyStillOpensAndTheErrorIsLogged) {
    SplashWorld s;
    s.launch();
    s.web.settingsAsked[0](platform::Error{"Error: Could not resolve host"});
    s.w.advance(0.15);
    EXPECT_EQ(s.w.scenes.activeScene(), "LobbyScene");
    EXPECT_FALSE(s.app.gameSettingData());
    EXPECT_NE(
        std::find(s.logged.begin(), s.logged.end(), "GAME_SETTING: Error: Could not resolve host"),
        s.logged.end());
}

TEST(SplashScreen, UnreadableSettingsAreDropped) {
    SplashWorld s;
    s.launch();
    // Kept to show that an unreadable reply leaves the server choice unchanged, whatever the
    // default host is.
    const std::string host = s.session->settings().host;
    s.web.settingsAsked[0](std::string("<html>502 Bad Gateway</html>"));
    EXPECT_FALSE(s.app.gameSettingData());
    EXPECT_EQ(s.session->settings().host, host);
}

TEST(SplashScreen, KnownInstallationSendsNoInstallReport) {
    SplashWorld s;
    s.w.store.set(Constants::PKeys::oldUser, "true");
    s.launch();
    EXPECT_EQ(s.web.installReports, 0);
}

TEST(SplashScreen, AbsentServicesAreSkipped) {
    // This world is built without start-up services, so the splash has to pass over each one and
    // still reach the lobby.
    test::ShellWorld w;
    w.scenes.registerScene(std::string(Constants::Scene::LOBBY_SCENE),
                           [](platform::ui::Node&) { return platform::success(); });
    ASSERT_TRUE(w.scenes.load(Constants::Scene::SPLASH_SCENE).ok());
    w.advance(0.2);
    EXPECT_EQ(w.scenes.activeScene(), "LobbyScene");
}

}  // namespace
}  // namespace LudoGame
