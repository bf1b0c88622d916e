/*
 * Runs the ludo-cli program as a child process and checks its exit code, its event lines, its
 * error text and what the server side received. The game server is a GamePeer inside the test
 * process, served by poll() calls between reads of the child's pipes, so the peer a run connects
 * to has to be the one passed to runCli. The fixture gives its peer the accounts and one scripted
 * answer, which a test may replace before it starts a run. The tournament tests need no server and
 * call the shared helper directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "session/GamePeer.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;

using clitest::CliRun;

// Runs ludo-cli as a user would, serving `peer` (when given) while it runs.
CliRun runCli(const std::vector<std::string>& args, GamePeer* peer) {
    // The captured pointer is used until this call returns and not later, so a peer on the
    // caller's stack is fine. The limit is 30 s, half the helper's default.
    return clitest::runCli(
        args,
        [peer] {
            if (peer) peer->poll();
        },
        std::chrono::seconds(30));
}

class LudoCli : public ::testing::Test {
  protected:
    LudoCli() {
        dataDir = std::filesystem::temp_directory_path() /
                  ("ludo-cli-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Accounts are keyed by the USERNAME of a login. A token login sends the token as that
        // name with an empty password, so tok-1 has an account of its own.
        peer.addAccount("tok-1", {"", "alice", "tok-1"});
        // Logging in with alice and pw hands out tok-from-profile, and the account after it lets
        // that token log in on a later run.
        peer.addAccount("alice", {"pw", "alice", "tok-from-profile"});
        peer.addAccount("tok-from-profile", {"", "alice", "tok-from-profile"});
        peer.onRequest = [this](const GamePeer::Received& r) {
            if (r.command == "DiceClickRequest") {
                peer.push("DICE_TURN_EVENT",
                          Json{{"ROOM_NAME", r.param.value("ROOM_NAME", "")}, {"MAX_TIME", 10}});
            }
        };
    }
    // The error_code form keeps a failed removal from throwing out of a destructor, which would
    // end the whole test program.
    ~LudoCli() override {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    std::vector<std::string> connectArgs() const {
        return {"connect", "--host", "127.0.0.1", "--port", std::to_string(peer.port())};
    }
    static std::vector<std::string> plus(std::vector<std::string> a,
                                         const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // For a token login the name returned is the token itself, so the result shows which
    // credential was tried and in what order.
    std::vector<std::string> loginsSeen() const {
        std::vector<std::string> users;
        for (const auto& r : peer.requests()) {
            if (r.command == "_login") users.push_back(r.param.value("USERNAME", ""));
        }
        return users;
    }

    GamePeer peer;
    std::filesystem::path dataDir;
};

TEST_F(LudoCli, LogsInWithATokenSendsInOrderAndPrintsEveryEvent) {
    const CliRun run =
        runCli(plus(connectArgs(), {"--token", "tok-1", "--send", "DiceClickRequest",
                                    R"({"ROOM_NAME":"r1"})", "--send", "PinClickRequest",
                                    R"({"ROOM_NAME":"r1","PIN_ID":2})", "--for", "0.3"}),
               &peer);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One login and two sends, in the order of the command line. The texts are compared as
    // strings, so the order of the keys counts as well.
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(
        requests[0].text,
        R"({"_URI":"_login","PARAM":{"LOBBY_NAME":"LUDO_LOBBY","USERNAME":"tok-1","PASSWORD":""}})");
    EXPECT_EQ(requests[1].text, R"({"_URI":"DiceClickRequest","PARAM":{"ROOM_NAME":"r1"}})");
    EXPECT_EQ(requests[2].text,
              R"({"_URI":"PinClickRequest","PARAM":{"ROOM_NAME":"r1","PIN_ID":2}})");

    // The exact list allows no further event: the dice turn is the fixture's answer to
    // DiceClickRequest, and PinClickRequest gets none.
    EXPECT_EQ(run.eventNames(), (std::vector<std::string>{"OnConnectionEventer", "OnLogInEventer",
                                                          "ProfileEventer", "DiceTurnEventer"}));
    EXPECT_NE(
        run.out.find(R"({"event":"DiceTurnEventer","param":{"ROOM_NAME":"r1","MAX_TIME":10}})"),
        std::string::npos)
        << run.out;
    // Credentials never reach the output.
    EXPECT_EQ(run.out.find("tok-1"), std::string::npos) << run.out;
}

TEST_F(LudoCli, TakesTheTokenFromTheEnvironment) {
    // The child inherits this process's environment. The variable is removed right after the run,
    // before the ASSERT that could leave the test early and pass the token on to later tests.
    setenv("LUDO_TOKEN", "tok-1", 1);
    const CliRun run = runCli(plus(connectArgs(), {"--for", "0.1"}), &peer);
    unsetenv("LUDO_TOKEN");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(loginsSeen(), std::vector<std::string>{"tok-1"});
}

TEST_F(LudoCli, APasswordLoginLeavesATokenThatTheNextRunUses) {
    // These arguments carry no credential, so the second run can log in just with what the first
    // one left in dataDir.
    const auto withDir = plus(connectArgs(), {"--data-dir", dataDir.string(), "--for", "0.1"});
    const CliRun first = runCli(plus(withDir, {"--login", "alice", "--password", "pw"}), &peer);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const CliRun second = runCli(withDir, &peer);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // A password login again replaces the stored token instead of trying it too.
    const CliRun third = runCli(plus(withDir, {"--login", "alice", "--password", "pw"}), &peer);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    // Three runs, three logins: had the third run tried the stored token too, tok-from-profile
    // would appear twice.
    EXPECT_EQ(loginsSeen(), (std::vector<std::string>{"alice", "tok-from-profile", "alice"}));
    const auto& names = second.eventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "OnLogInEventer"), names.end());
}

TEST_F(LudoCli, ARefusedLoginEndsWithAMessageAndForgetsTheToken) {
    const auto withDir = plus(connectArgs(), {"--data-dir", dataDir.string(), "--for", "0.1"});
    const CliRun refused = runCli(plus(withDir, {"--token", "wrong"}), &peer);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("login refused by 127.0.0.1:" + std::to_string(peer.port()) +
                               ": Invalid login"),
              std::string::npos)
        << refused.err;
    // The next run has no token to try.
    const CliRun next = runCli(withDir, &peer);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    // A single login over both runs: the refused token was not kept, and a run without a token
    // connects, sends no login and still ends with 0.
    EXPECT_EQ(loginsSeen(), std::vector<std::string>{"wrong"});
}

TEST_F(LudoCli, EndsWithAMessageWhenItCannotConnect) {
    std::uint16_t deadPort = 0;
    {
        // The peer gives up its port at the end of the block, which leaves a number where nothing
        // listens.
        GamePeer gone;
        deadPort = gone.port();
    }
    const CliRun run = runCli(
        {"connect", "--host", "127.0.0.1", "--port", std::to_string(deadPort), "--token", "t"},
        nullptr);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("cannot connect to 127.0.0.1:" + std::to_string(deadPort)),
              std::string::npos)
        << run.err;
}

TEST_F(LudoCli, ALinkLostDuringTheRunEndsWithAMessage) {
    // Replaces the fixture's answer. The run is asked to last 5 s, so the lost link cuts it short
    // instead of meeting its normal end.
    peer.onRequest = [this](const GamePeer::Received&) { peer.dropClient(); };
    const CliRun run = runCli(
        plus(connectArgs(), {"--token", "tok-1", "--send", "GameListRequest", "{}", "--for", "5"}),
        &peer);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("the link to 127.0.0.1:" + std::to_string(peer.port()) + " was lost"),
              std::string::npos)
        << run.err;
}

TEST_F(LudoCli, ServerThatNeverGreetsIsAConnectFailureAfterTheWait) {
    // Here a peer does listen, unlike in the dead port test, so the failure has to come from the
    // 0.5 s wait running out; the message opens the same way and adds the reason.
    peer.setGreeting(false);
    const CliRun run = runCli(plus(connectArgs(), {"--wait", "0.5"}), &peer);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("cannot connect to 127.0.0.1:" + std::to_string(peer.port()) +
                           ": the server sent no greeting"),
              std::string::npos)
        << run.err;
}

TEST_F(LudoCli, SpeaksGzipAndEncryptionWhenAsked) {
    struct Case {
        bool gzip;
        std::optional<std::string> key;
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {true, std::nullopt, {"--gzip"}},
        {false, "transport-key-1", {"--encrypt", "--key", "transport-key-1"}},
        {true, "transport-key-1", {"--gzip", "--encrypt", "--key", "transport-key-1"}},
    };
    for (const Case& c : cases) {
        // A row needs a peer of its own, since the coding is given to the constructor and the
        // fixture's peer is built without any.
        GamePeer coded(c.gzip, c.key);
        coded.addAccount("tok-1", {"", "alice", "tok-1"});
        std::vector<std::string> args{"connect",
                                      "--host",
                                      "127.0.0.1",
                                      "--port",
                                      std::to_string(coded.port()),
                                      "--token",
                                      "tok-1",
                                      "--send",
                                      "SupportChatFetchRequest",
                                      "{}",
                                      "--for",
                                      "0.1"};
        const CliRun run = runCli(plus(args, c.flags), &coded);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto requests = coded.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].text, R"({"_URI":"SupportChatFetchRequest","PARAM":{}})");
        // This peer has no onRequest handler, so no event follows the send.
        EXPECT_EQ(run.eventNames(), (std::vector<std::string>{"OnConnectionEventer",
                                                              "OnLogInEventer", "ProfileEventer"}));
    }
}

TEST_F(LudoCli, RejectsBadCommandLinesBeforeConnecting) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"no host", {"connect", "--port", "7933"}},
        {"no subcommand", {}},
        {"password without user", plus(connectArgs(), {"--password", "pw"})},
        {"token and login",
         plus(connectArgs(), {"--token", "t", "--login", "a", "--password", "p"})},
        {"encrypt without key", plus(connectArgs(), {"--encrypt"})},
        {"parameters not an object", plus(connectArgs(), {"--send", "GameListRequest", "[1]"})},
        {"parameters not JSON", plus(connectArgs(), {"--send", "GameListRequest", "{"})},
    };
    for (const Case& c : cases) {
        // The peer is served even here, so that a connection opened by mistake would be taken and
        // show in accepted().
        const CliRun run = runCli(c.args, &peer);
        EXPECT_NE(run.exitCode, 0) << c.name;
        EXPECT_FALSE(run.err.empty()) << c.name;
    }
    EXPECT_EQ(peer.accepted(), 0u);
}

TEST(LudoCliTournament, PrintsOneSummaryTheSameForTheSameSeed) {
    const std::vector<std::string> args{"tournament", "--seats", "4",  "--a",    "easy", "--b",
                                        "normal",     "--games", "12", "--seed", "9"};
    const CliRun run = clitest::runCli(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 1u) << run.out;
    const Json& s = lines[0];
    EXPECT_EQ(s["seats"], 4);
    EXPECT_EQ(s["games"], 12);
    EXPECT_EQ(s["seed"], 9);
    EXPECT_EQ(s["a"]["level"], "easy");
    EXPECT_EQ(s["b"]["level"], "normal");
    EXPECT_EQ(s["a"]["firstPlaces"].get<int>() + s["b"]["firstPlaces"].get<int>(), 12);
    EXPECT_EQ(s["a"]["ci95"].size(), 2u);
    // The whole output must match, byte for byte, so the summary can hold nothing that changes
    // between runs, such as the time taken.
    EXPECT_EQ(clitest::runCli(args).out, run.out);
}

TEST(LudoCliTournament, RejectsBadCommandLines) {
    const std::vector<std::string> cases[] = {
        {"tournament", "--seats", "3"},
        {"tournament", "--a", "expert"},
        {"tournament", "--games", "0"},
    };
    for (const auto& args : cases) {
        const CliRun run = clitest::runCli(args);
        EXPECT_NE(run.exitCode, 0) << args[1] << " " << args[2];
        EXPECT_FALSE(run.err.empty()) << args[1] << " " << args[2];
        // Other text may be printed, but no opening brace, so a reader of JSON lines cannot take
        // it for a summary.
        EXPECT_TRUE(run.out.empty() || run.out.find('{') == std::string::npos);
    }
}

}  // namespace
}  // namespace LudoGame::test
