// ludo-cli as a user runs it against the reference game server on loopback:
// sign-up and a game list through plain `connect`, and `connect --autoplay`
// playing whole matches (by password and by token, a named game or the first
// listed one) and reporting a refused join. The server runs in this process
// with fast timers; every run has a watchdog.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "server/common/GameCatalog.h"
#include "server/game/ServerFixture.h"

extern char** environ;

namespace integration {
namespace {

using server::GameSubType;
using server::GameType;
using server::game::test::Json;
using server::game::test::ServerFixture;

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::vector<Json> lines() const {
        std::vector<Json> all;
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            if (auto parsed = platform::codec::parseJson(out.substr(start, end - start)))
                all.push_back(*parsed);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return all;
    }
};

// Runs ludo-cli with `args`; a run that takes longer than `limit` is killed
// (and reported with exit code -1).
CliRun runCli(std::vector<std::string> args,
              std::chrono::seconds limit = std::chrono::seconds(60)) {
    CliRun run;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0) return run;
    if (pipe(errPipe) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    args.insert(args.begin(), LUDO_CLI);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LUDO_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned == 0) {
        const auto until = std::chrono::steady_clock::now() + limit;
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        std::string* into[2] = {&run.out, &run.err};
        int open = 2;
        while (open > 0 && std::chrono::steady_clock::now() < until) {
            if (poll(fds, 2, 100) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    into[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        if (open > 0) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (open == 0 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
}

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
