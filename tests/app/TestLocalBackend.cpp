/*
 * Starts the embedded backend in a temporary folder, checks that starting it fills in the settings
 * the app goes on to use, and then fetches the settings reply through the app's own REST client to
 * see that the same game port comes back. The second test starts no server: it takes a command
 * line through parsing and settings loading, and checks the report for a null backend.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/LocalBackend.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LoopDriver.h"
#include "server/common/SecureRandom.h"
#include "session/EpochClock.h"
#include "session/RestClient.h"

namespace app {
namespace {

TEST(LocalBackend, TheDefaultSettingsReachTheBackendItStarts) {
    // The random suffix gives each run a folder of its own, so no run meets the database or
    // certificate of another.
    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-local-" + server::randomHex(6));
    Settings settings;
    // The settings are passed in to be changed: the checks below find the local address, port and
    // CA file in them.
    auto backend = startLocalBackend(folder / "backend", settings);
    ASSERT_TRUE(backend) << backend.error();
    EXPECT_TRUE(settings.isLocal);
    EXPECT_EQ(settings.apiBaseUrlLocal, (*backend)->baseUrl());
    EXPECT_EQ(settings.hostLocal, "127.0.0.1");
    EXPECT_EQ(settings.tcpPort, (*backend)->gamePort());
    EXPECT_TRUE(std::filesystem::exists(settings.caFile));
    EXPECT_EQ(startUpReport(folder, backend->get(), settings),
              "data folder: " + folder.string() + "\nembedded backend: game server 127.0.0.1:" +
                  std::to_string((*backend)->gamePort()) + ", web server " + (*backend)->baseUrl() +
                  " (database and certificate in " + (folder / "backend").string() + ")\n");

    // The app's REST client, trusting the CA file, gets the settings reply
    // that names this backend's game server (in a block, so that its
    // keep-alive connection is closed before the backend stops).
    {
        platform::FakeClock clock;
        platform::FrameLoop loop(clock);
        platform::io::HttpClient http(loop, {settings.caFile});
        platform::device::FixedDeviceInfo device(platform::device::desktopDeviceFacts("1.0"));
        LudoGame::FollowingEpochClock epoch(clock, LudoGame::SystemEpochClock().nowMs());
        LudoGame::RestClient rest(
            {loop, http, device, epoch},
            {settings.apiBaseUrlLocal, settings.secretKey, settings.storePage});
        std::string body;
        std::string error;
        // The answer arrives while the loop runs, so both callbacks store into locals that the
        // wait below watches. A failure ends the wait too, and its text then shows up in the check
        // on error.
        rest.wsGet(
            rest.siteUrl().GAME_SETTING_URL, [&](const std::string& b) { body = b; },
            [&](const std::string& e) { error = e; });
        ASSERT_TRUE(
            testpeer::runUntil(loop, http, [&] { return !body.empty() || !error.empty(); }));
        EXPECT_EQ(error, "");
        auto reply = platform::codec::parseJson(body);
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["data"]["servers"][0]["tcp"], settings.tcpPort);
    }
    (*backend)->stop();
    // The folder is removed only after the stop, since the running backend keeps its database
    // inside it.
    std::filesystem::remove_all(folder);
}

TEST(LocalBackend, ServerOptionNamesAnExternalDeployment) {
    const char* argv[] = {"ludo-tavolin", "--server", "https://games.example.test/"};
    const CommandLine line = parseCommandLine(3, argv);
    ASSERT_FALSE(line.exitCode) << line.message;
    SettingsSources sources;
    // The parser has turned --server into entries of sets, so loadSettings needs no other source
    // to switch the embedded backend off.
    sources.overrides = line.options.sets;
    const Settings s = loadSettings(sources).settings;
    EXPECT_FALSE(s.embeddedBackend);
    EXPECT_FALSE(s.isLocal);
    EXPECT_EQ(s.apiBaseUrl, "https://games.example.test/");
    EXPECT_TRUE(Settings{}.embeddedBackend) << "embedded by default";
    EXPECT_EQ(startUpReport("/data", nullptr, s),
              "data folder: /data\nweb server: https://games.example.test/ (game server as its "
              "settings name)\n");
}

}  // namespace
}  // namespace app
