// ludo-cli as a user runs it against the reference game server on loopback:
// sign-up and a game list through plain `connect`, and `connect --autoplay`
// playing whole matches (by password and by token, a named game or the first
// listed one) and reporting a refused join. The server runs in this process
// with fast timers; every run has a watchdog.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "server/common/GameCatalog.h"
#include "server/common/MatchRecordStore.h"
#include "server/game/ServerFixture.h"

namespace integration {
namespace {

using server::GameSubType;
using server::GameType;
using server::game::test::Json;
using server::game::test::ServerFixture;

using clitest::CliRun;
using clitest::runCli;

// Each test runs the command line through runCli and judges it by exit code, standard output and
// standard error, while the inherited fixture answers from the server's side (accounts, chips,
// game ids, stored matches).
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
        // The client's profile is awaited before its token is read, and the token is returned by
        // value because `c` is destroyed at the end of this function.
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
    // Both flags start false and are set from whichever printed line carries the event, so other
    // events and the order of the lines do not matter. An event that does not come leaves its flag
    // false and fails the check below.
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
    // Two tables that differ in their entry: the 100-chip one is taken when no game is named, the
    // 500-chip one is named. Expecting the 500 table in the first case shows that `--game-id` is
    // followed and not the default.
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
    // The cases share one account, so order and prices matter: a lost 500 game leaves 500 of the
    // starting 1000 chips, enough for the 100 game. The token was taken before the first case's
    // password login and has to work after it.
    const Case cases[] = {
        {"password, named game",
         {"--login", "bot-runner@example.com", "--password", "secret-pw"},
         {"--game-id", std::to_string(otherGame)},
         otherGame},
        {"token, first listed game", {"--token", token}, {}, firstGame},
    };
    std::vector<std::string> rooms;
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
        EXPECT_EQ(result.value("dice", ""), "verified") << run.out;
        rooms.push_back(result.value("room", ""));
    }

    // The server's record of the match checks out in `ludo-cli verify`, and
    // a record with one roll changed does not.
    server::MatchRecordStore records(*db, server::systemWallClock());
    const auto stored = records.find(rooms.back());
    ASSERT_TRUE(stored);
    const auto file = dir / "match.jsonl";
    // The stream is a temporary, closed at the end of this statement, so the record is fully
    // written before the command line opens the file. The later writes rely on the same and
    // replace the old content.
    std::ofstream(file) << stored->record;
    const CliRun verified = runCli({"verify", file.string(), "--quiet"});
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out, rooms.back() + ": Fair dice: verified\n");

    std::string tampered = stored->record;
    const auto at = tampered.find("\"e\":\"turn\"");
    ASSERT_NE(at, std::string::npos);
    // Finds the first "v": after the first turn entry; adding its 4 characters lands on the digit
    // itself.
    const auto value = tampered.find("\"v\":", at) + 4;
    // The digit becomes another die value (6 turns into 1, 3 into 4), so the record keeps its form
    // and length and is refused for its dice, with exit code 1. Text that is no record at all
    // gives 65 instead.
    tampered[value] = tampered[value] == '6' ? '1' : static_cast<char>(tampered[value] + 1);
    std::ofstream(file) << tampered;
    const CliRun refused = runCli({"verify", file.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("Fair dice: NOT verified"), std::string::npos) << refused.out;
    std::ofstream(file) << "not a record";
    EXPECT_EQ(runCli({"verify", file.string()}).exitCode, 65);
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
    // A refused join still prints its one result line. `status` is read with a default of true, so
    // a missing field fails the check too.
    EXPECT_FALSE(lines[0].value("status", true));
    EXPECT_EQ(lines[0].value("message", ""), "You do not have enough chips to join this game.");
    EXPECT_EQ(chips("short@example.com"), server::moneyFromUnits(1000));

    auto anonymous = target();
    anonymous.push_back("--autoplay");
    const CliRun refused = runCli(anonymous);
    // A missing login ends with 64, a message on standard error and nothing on standard output,
    // unlike the refused join above with its 65 and a result line.
    EXPECT_EQ(refused.exitCode, 64);
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_NE(refused.err.find("--autoplay needs a login"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace integration
