// The splash start-up through the real REST client and ApiManager against
// an HTTPS peer on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "account/ConstantsScene.h"
#include "account/ShellWorld.h"
#include "account/SplashScreen.h"
#include "account/WebStartUp.h"
#include "session/ApiManager.h"
#include "session/RestWorld.h"

namespace LudoGame {
namespace {

using testpeer::Reply;

const char* kSettings = R"({"status": true, "message": "ok", "data": {"minVersion": 1,
  "maxVersion": 2, "apkUrl": "", "maintenance": false,
  "servers": [{"name": "ludo", "host": "127.0.0.1", "tcp": 7999}]}})";

// Each test gets its own loopback peer, stage, scene manager and services. Member order matters:
// world comes first because the members after it are built on its loop, store, cache and REST
// client.
class SplashOverTheWeb : public ::testing::Test {
  protected:
    SplashOverTheWeb() {
        App::instance = &world.app;
        scenes.registerScene(std::string(Constants::Scene::LOBBY_SCENE),
                             [](platform::ui::Node&) { return platform::success(); });
        platform::Log::setSink(
            [this](platform::Log::Level, std::string_view line) { logged.emplace_back(line); });
        platform::Log::setEnabled(true);
    }
    ~SplashOverTheWeb() override {
        // The shell holds references to the stage, scenes and audio and goes first, while
        // App::instance is still set. The log sink captures this fixture, so it is removed before
        // the members are destroyed.
        shell.reset();
        App::instance = nullptr;
        platform::Log::setEnabled(false);
        platform::Log::setSink({});
    }

    // A failed ASSERT here returns from launch() only; the calling test carries on and reports its
    // own failures too.
    void launch() {
        // The middle start-up service is null, so this start-up runs without billing, next to the
        // real settings and install clients.
        shell.emplace(Shell::Services{
            stage, scenes, world.store, audio, vibrator, {&settings, nullptr, &installReport}});
        ASSERT_TRUE(shell->build().ok());
        ASSERT_TRUE(scenes.load(Constants::Scene::SPLASH_SCENE).ok());
    }
    bool inLobby() const { return scenes.activeScene() == Constants::Scene::LOBBY_SCENE; }
    // Counts by path alone, whatever the method or the reply, over all requests since the fixture
    // was built.
    std::size_t asked(const std::string& path) const {
        const auto requests = world.peer.requests();
        return static_cast<std::size_t>(
            std::count_if(requests.begin(), requests.end(),
                          [&](const testpeer::Recorded& r) { return r.path == path; }));
    }

    testing::RestWorld world;
    platform::ui::Stage stage{world.loop};
    platform::anim::TweenEngine tweens{world.loop, stage};
    platform::scene::SceneManager scenes{world.loop, stage};
    ApiManager api{{world.rest, world.store, world.cache, world.app}};
    RestAppSettings settings{world.rest};
    ApiInstallReport installReport;
    test::RecordingAudio audio;
    test::CountingVibrator vibrator;
    std::optional<Shell> shell;
    std::vector<std::string> logged;
};

TEST_F(SplashOverTheWeb, FetchesTheSettingsAndReportsTheInstallOnce) {
    world.peer.on("GET", "/api/v1/appsetting", Reply{200, kSettings});
    world.peer.on("POST", "/api/v1/installreferrer", Reply{200, "{}"});
    launch();
    ASSERT_TRUE(world.runUntil([&] {
        // The scene change and the two replies finish independently, so the wait covers all three.
        // The stored "true" marks the install report as accepted.
        return inLobby() && world.app.gameSettingData() &&
               world.store.get(Constants::PKeys::oldUser) == "true";
    }));
    ASSERT_TRUE(world.app.gameSettingData()->data);
    EXPECT_EQ(world.app.gameSettingData()->data->servers.at(0).tcp, 7999);
    const auto requests = world.peer.requests();
    const auto get = std::find_if(requests.begin(), requests.end(),
                                  [](const auto& r) { return r.path == "/api/v1/appsetting"; });
    ASSERT_NE(get, requests.end());
    EXPECT_TRUE(get->signatureOk);

    // The next launch knows the installation.
    ASSERT_TRUE(scenes.load(Constants::Scene::SPLASH_SCENE).ok());
    // Waiting for the splash first matters: inLobby() may still hold from the first launch and
    // would end the next wait too early.
    ASSERT_TRUE(world.runUntil([&] { return scenes.activeScene() == "SplashScreen"; }));
    // With nothing pending, a second install report would already have reached the peer and be
    // counted below.
    ASSERT_TRUE(world.runUntil([&] { return inLobby() && world.rest.pending() == 0; }));
    EXPECT_EQ(asked("/api/v1/installreferrer"), 1u);
    // One settings request per launch makes two, while the install report stays at the one from
    // the first launch.
    EXPECT_EQ(asked("/api/v1/appsetting"), 2u);
}

TEST_F(SplashOverTheWeb, RefusedSettingsAreLoggedAndTheLobbyOpensAnyway) {
    world.peer.on("GET", "/api/v1/appsetting", Reply{503, "down"});
    world.peer.on("POST", "/api/v1/installreferrer", Reply{503, ""});
    launch();
    ASSERT_TRUE(world.runUntil([&] { return inLobby() && world.rest.pending() == 0; }));
    EXPECT_FALSE(world.app.gameSettingData());
    // The refused report leaves the mark at "false"; only "true" counts as a known installation.
    EXPECT_EQ(world.store.get(Constants::PKeys::oldUser), "false");
    EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                           [](const std::string& line) {
                               // rfind with position 0 is a prefix test, so the text after the
                               // status code is left open.
                               return line.rfind("GAME_SETTING: HTTP Error: 503", 0) == 0;
                           }),
              logged.end());
}

}  // namespace
}  // namespace LudoGame
