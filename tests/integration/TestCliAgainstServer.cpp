// ludo-cli as a user runs it against the reference game server on loopback:
// sign-up and a game list through plain `connect`, and `connect --autoplay`
// playing whole matches (by password and by token, a named game or the first
// listed one) and reporting a refused join. The server runs in this process
// with fast timers; every run has a watchdog.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "server/common/GameCatalog.h"
#include "server/game/ServerFixture.h"

namespace integration {
namespace {

using server::GameSubType;
using server::GameType;
using server::game::test::Json;
using server::game::test::ServerFixture;

using clitest::CliRun;
using clitest::runCli;

class CliAgainstServer : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        startServer();
    }
    std::vector<std::string> target() const {
        return {"connect", "--host", "127.0.0.1", "--port", std::to_string(server->port())};
    }
    // An account made by a raw client, whose link is closed again; its token.
    std::string account(const std::string& email) {
        auto c = newPlayer(email);
        c->waitFor("PROFILE_EVENT");
        return c->token;
    }
};

TEST_F(CliAgainstServer, SignUpAndGameListThroughConnect) {
    auto args = target();
    const std::string signUp =
        R"({"email":"cli@example.com","fullName":"Cli","deviceId":"d","refferId":"","agentId":"",)"
        R"("LOBBY_NAME":"LUDO_LOBBY","USERNAME":"cli@example.com","PASSWORD":"secret-pw"})";
    for (const char* a : {"--send", "_register"}) args.push_back(a);
    args.push_back(signUp);
    for (const char* a : {"--send", "GameListRequest", "{}", "--for", "1"}) args.push_back(a);
    const CliRun run = runCli(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    bool signedUp = false;
    bool listed = false;
    for (const auto& line : run.lines()) {
        const auto& param = line["param"];
        if (line.value("event", "") == "signUpEventer")
            signedUp =
                param.value("status", false) && param.value("USERNAME", "") == "cli@example.com";
        if (line.value("event", "") == "GameListResponseEventer")
            listed = param["GAME"].is_array() && !param["GAME"].empty();
    }
    EXPECT_TRUE(signedUp) << run.out;
    EXPECT_TRUE(listed) << run.out;
    EXPECT_GT(userId("cli@example.com"), 0);
}

TEST_F(CliAgainstServer, AutoplayPlaysAWholeMatchAndPrintsTheResult) {
    const int firstGame = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    const int otherGame = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 500);
    const std::string token = account("bot-runner@example.com");
    ASSERT_FALSE(token.empty());
    struct Case {
        const char* name;
        std::vector<std::string> login;
        std::vector<std::string> game;
        int expectedGame;
    };
    const Case cases[] = {
        {"password, named game",
         {"--login", "bot-runner@example.com", "--password", "secret-pw"},
         {"--game-id", std::to_string(otherGame)},
         otherGame},
        {"token, first listed game", {"--token", token}, {}, firstGame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = target();
        args.insert(args.end(), c.login.begin(), c.login.end());
        args.insert(args.end(), c.game.begin(), c.game.end());
        for (const char* a : {"--autoplay", "--delay-ms", "5"}) args.push_back(a);
        const CliRun run = runCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto lines = run.lines();
        ASSERT_EQ(lines.size(), 1u) << run.out;
        const Json& result = lines[0];
        EXPECT_TRUE(result.value("status", false)) << run.out;
        EXPECT_EQ(result.value("userName", ""), "bot-runner@example.com");
        EXPECT_EQ(result.value("gameId", 0), c.expectedGame);
        const std::string outcome = result.value("result", "");
        EXPECT_TRUE(outcome == "WINNER" || outcome == "LOSS") << run.out;
        EXPECT_GT(result.value("rolls", 0), 0);
        EXPECT_FALSE(result.value("room", "").empty());
    }
}

TEST_F(CliAgainstServer, AutoplayReportsARefusedJoinAndAMissingLogin) {
    account("short@example.com");
    auto args = target();
    for (const char* a : {"--login", "short@example.com", "--password", "secret-pw", "--autoplay"})
        args.push_back(a);
    args.push_back("--game-id");
    args.push_back(std::to_string(gameId(GameType::FUN, GameSubType::CLASSIC, 2, 5000)));
    const CliRun run = runCli(args);
    EXPECT_EQ(run.exitCode, 65) << run.err;
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_FALSE(lines[0].value("status", true));
    EXPECT_EQ(lines[0].value("message", ""), "You do not have enough chips to join this game.");
    EXPECT_EQ(chips("short@example.com"), server::moneyFromUnits(1000));

    auto anonymous = target();
    anonymous.push_back("--autoplay");
    const CliRun refused = runCli(anonymous);
    EXPECT_EQ(refused.exitCode, 64);
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_NE(refused.err.find("--autoplay needs a login"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace integration
