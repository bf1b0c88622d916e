/*
 * Checks how a list of arguments turns into app options, or into an exit code with a text. An
 * empty exit code means the app should go on; help stops with 0 and a bad argument with another
 * value. The cases pass through one helper that adds the program name, so each lists only what a
 * user would type.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

namespace {

// Takes the list by value because it inserts the program name in front, where argv[0] is expected;
// the caller's list stays as it was.
app::CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ludo-tavolin");
    return app::parseCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, ReadsTheOptions) {
    const auto line = parse({"--headless", "--screenshot", "/tmp/x.png", "--after", "2.5",
                             "--stats", "--set", "tcpPort=1", "--set", "isLocal=true", "--settings",
                             "s.json", "--data-dir", "/tmp/d"});
    ASSERT_FALSE(line.exitCode) << line.message;
    const app::AppOptions& o = line.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.screenshot, "/tmp/x.png");
    EXPECT_DOUBLE_EQ(o.after, 2.5);
    // A repeated --set adds to the list instead of replacing the earlier value, and the order is
    // kept.
    EXPECT_EQ(o.sets, (std::vector<std::string>{"tcpPort=1", "isLocal=true"}));
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_FALSE(o.gpu);
}

TEST(CommandLine, PlayOpensAnOfflineGame) {
    using Opponents = LudoGame::OfflinePlay::Opponents;
    using LudoGame::PinColor;
    // One command line and the game it should open. Rows that leave out an option pin its default:
    // two players, and red when no colour is given.
    struct Case {
        std::vector<const char*> args;
        Opponents opponents;
        int players;
        PinColor colour;
    };
    // Mode and colour names are read without regard to case, as "Computer" and "BLUE" show, and
    // the last row puts --colour before --play, so the options must not be checked against each
    // other until all are read.
    const Case cases[] = {
        {{"--play", "computer"}, Opponents::Computer, 2, PinColor::RED},
        {{"--play", "pass-and-play", "--players", "3", "--colour", "yellow"},
         Opponents::People,
         3,
         PinColor::YELLOW},
        {{"--play", "Computer", "--players", "4", "--colour", "BLUE"},
         Opponents::Computer,
         4,
         PinColor::BLUE},
        {{"--colour", "green", "--play", "computer"}, Opponents::Computer, 2, PinColor::GREEN},
    };
    for (const Case& c : cases) {
        const auto line = parse(c.args);
        ASSERT_FALSE(line.exitCode) << line.message;
        ASSERT_TRUE(line.options.play) << c.args[1];
        EXPECT_EQ(line.options.play->opponents, c.opponents) << c.args[1];
        EXPECT_EQ(line.options.play->players, c.players) << c.args[1];
        EXPECT_EQ(line.options.play->colour, c.colour) << c.args[1];
    }
    // Without --play there is no game at all, not one filled with defaults.
    EXPECT_FALSE(parse({"--headless"}).options.play);
}

TEST(CommandLine, AnotherServerAndTheCertificatesToTrustBecomeSettings) {
    const auto line = parse({"--server", "https://ludo.example/", "--ca-file", "/etc/ludo/ca.pem"});
    ASSERT_FALSE(line.exitCode) << line.message;
    // One --server becomes three assignments: the address itself, and two that turn off the local
    // and the embedded backend. They go into the same list that --set fills.
    EXPECT_EQ(line.options.sets,
              (std::vector<std::string>{"apiBaseUrl=https://ludo.example/", "isLocal=false",
                                        "embeddedBackend=false", "caFile=/etc/ludo/ca.pem"}));
}

TEST(CommandLine, HelpAndErrorsStopWithTheirText) {
    const auto help = parse({"--help"});
    ASSERT_TRUE(help.exitCode);
    EXPECT_EQ(*help.exitCode, 0);
    EXPECT_NE(help.message.find("--screenshot"), std::string::npos);
    EXPECT_NE(help.message.find("--play computer|pass-and-play"), std::string::npos);
    EXPECT_NE(help.message.find("caFile"), std::string::npos);

    // Each row breaks one rule: an option without the one it depends on, an unknown option or
    // name, a value that is not a number, or a number out of range such as five players.
    for (const auto& args :
         std::vector<std::vector<const char*>>{{"--after", "1"},  // needs --screenshot
                                               {"--screenshot", "x.png", "--after", "-1"},
                                               {"--no-such-option"},
                                               {"--width", "wide"},
                                               {"--play", "online"},
                                               {"--play", "computer", "--players", "5"},
                                               {"--play", "computer", "--colour", "purple"},
                                               {"--players", "3"},  // needs --play
                                               {"--colour", "red"}}) {
        const auto line = parse(args);
        // Must stop the test when the exit code is empty, since the next line dereferences it.
        ASSERT_TRUE(line.exitCode) << args.front();
        EXPECT_NE(*line.exitCode, 0);
        EXPECT_FALSE(line.message.empty());
    }
}
