/*
 * Writes small JSON files into the test's temporary folder and loads them, to check which values
 * are taken, converted, limited or refused. The accepted files of the first test go into one
 * settings object in turn, so a later file is laid over what the earlier ones set. Each refused
 * file gets a fresh object, so it starts from the defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/backend/BackendSettings.h"

namespace server::backend {
namespace {

// The unnamed stream closes at the end of its statement, so the text is on disk before the path is
// returned. A second call with the same name replaces the file, which the loops over bad files
// rely on.
std::string writeFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path) << text;
    return path.string();
}

TEST(BackendSettings, FileOverridesDefaultsAndBadFilesAreErrors) {
    BackendSettings s;
    // The flag says whether the file must exist: the same missing path is fine with false and an
    // error with true, and the port keeps its default.
    ASSERT_TRUE(loadSettingsFile("/nonexistent/ludo.json", false, s).ok());
    EXPECT_FALSE(loadSettingsFile("/nonexistent/ludo.json", true, s).ok());
    EXPECT_EQ(s.game.port, 7933);

    // Chips are written in whole units and kept in hundredths, so 250.5 becomes 25050. A frame
    // limit of 1 is raised to 1024, and a key the loader does not know is passed over.
    const auto good = writeFile("ludo-good.json", R"({"gamePort": 9000, "isGZip": true,
        "encryptKey": "k", "turnTimeMs": 4000, "startChips": 250.5, "maxFrameBytes": 1,
        "unknownKey": [1, 2]})");
    ASSERT_TRUE(loadSettingsFile(good, true, s).ok());
    EXPECT_EQ(s.game.port, 9000);
    EXPECT_TRUE(s.game.codec.gzip);
    EXPECT_EQ(s.game.codec.key, "k");
    EXPECT_EQ(s.game.lobby.match.turnTime, game::Millis(4000));
    EXPECT_EQ(s.game.lobby.startChips, 25050);
    EXPECT_EQ(s.game.limits.maxFrameBytes, 1024u);  // clamped
    EXPECT_FALSE(s.game.wsPort) << "no WebSocket listener unless asked";

    const auto ws = writeFile("ludo-ws.json",
                              R"({"gameWsPort": 7080, "trustedProxies": ["127.0.0.1", "::1"]})");
    ASSERT_TRUE(loadSettingsFile(ws, true, s).ok());
    EXPECT_EQ(s.game.wsPort, 7080);
    EXPECT_EQ(s.game.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));

    // The frame limit is still 1024 from the first file, so 1e9 for guests is cut down to that.
    // The number among the avatar names is dropped while its neighbours stay, and an object that
    // gives some of its fields leaves the others, such as `firstWait`, as they were.
    const auto limits = writeFile("ludo-limits.json", R"({"avatarNames": ["a", 3, "b"],
        "guestFrameBytes": 1e9, "frameTimeoutMs": 500, "maxConnectionsPerAddress": 4,
        "signUpsPerAddress": {"freeTries": 1, "maxWaitMs": 5000}, "wrongCodesPerAddress": 7})");
    ASSERT_TRUE(loadSettingsFile(limits, true, s).ok());
    EXPECT_EQ(s.game.lobby.avatars, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.game.limits.guestFrameBytes, s.game.limits.maxFrameBytes);  // never above it
    EXPECT_EQ(s.game.limits.frameTimeout, game::Millis(500));
    EXPECT_EQ(s.game.limits.maxPerAddress, 4);
    EXPECT_EQ(s.game.lobby.signIn.signUpsPerAddress.freeTries, 1);
    EXPECT_EQ(s.game.lobby.signIn.signUpsPerAddress.maxWait, game::Millis(5000));
    EXPECT_EQ(s.game.lobby.signIn.signUpsPerAddress.firstWait, game::Millis(60000));  // kept
    EXPECT_EQ(s.game.lobby.codes.perAddress.freeTries, 30);  // not an object: kept

    // In turn: a root that is not an object, a port above 65535, broken JSON, a negative port, and
    // a port given as a string.
    for (const char* bad : {R"([1])", R"({"gamePort": 70000})", "{nope", R"({"gameWsPort": -1})",
                            R"({"gameWsPort": "7080"})"}) {
        BackendSettings t;
        EXPECT_FALSE(loadSettingsFile(writeFile("ludo-bad.json", bad), true, t).ok()) << bad;
    }
}

TEST(BackendSettings, BotLevelIsANamedLevel) {
    BackendSettings s;
    EXPECT_EQ(s.game.lobby.match.botLevel, LudoGame::rules::ComputerLevel::Normal);
    ASSERT_TRUE(
        loadSettingsFile(writeFile("ludo-bots.json", R"({"botLevel": "hard"})"), true, s).ok());
    EXPECT_EQ(s.game.lobby.match.botLevel, LudoGame::rules::ComputerLevel::Hard);
    for (const char* bad :
         {R"({"botLevel": "expert"})", R"({"botLevel": 2})", R"({"botLevel": ""})"}) {
        BackendSettings t;
        const auto loaded = loadSettingsFile(writeFile("ludo-bad-bots.json", bad), true, t);
        ASSERT_FALSE(loaded.ok()) << bad;
        // The error has to name the key, so that whoever wrote the file can find the bad entry.
        EXPECT_NE(loaded.error().find("botLevel"), std::string::npos);
    }
}

}  // namespace
}  // namespace server::backend
