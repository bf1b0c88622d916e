/*
 * Drives ServerManager through its life: start-up and device state, the choice of a server from
 * the game settings, then connection, login and reconnection against a GamePeer. Delays run in the
 * loop's frame time and sockets in real time, so tests typically advance the loop past a delay and
 * then pump until the peer or the manager has seen the result. Resetting the session destroys the
 * manager, while its Instance pointer and events are static, so each subscription is held in a
 * local variable of its test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/io/HangingListener.h"
#include "session/ConstantsPKeys.h"
#include "session/SessionFixture.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;
using Json = platform::codec::Json;
namespace PKeys = Constants::PKeys;

// Builds consecutive ports from one number, for example 5000, 5001 and 5002, so a test can tell
// which of the three a setting was taken from.
Ludo::model::Server serverEntry(std::string name, std::string host, std::int32_t tcp) {
    Ludo::model::Server s;
    s.name = std::move(name);
    s.host = std::move(host);
    s.tcp = tcp;
    s.ws = tcp + 1;
    s.wss = tcp + 2;
    return s;
}

// Puts the settings straight into the app, with no request involved. The data member starts out
// empty and must be created before its server list can be filled.
void storeServers(App& app, std::vector<Ludo::model::Server> servers) {
    Ludo::model::GameSettingData settings;
    settings.status = true;
    settings.data.emplace();
    settings.data->servers = std::move(servers);
    app.setGameSettingData(settings);
}

using ServerManagerStart = SessionFixture;

TEST_F(ServerManagerStart, StartsWithoutConnectingAndSetsTheDeviceSwitches) {
    ServerManager& s = start();
    EXPECT_EQ(ServerManager::Instance, &s);
    ASSERT_NE(s.vnt(), nullptr);
    EXPECT_EQ(s.PORT(), peer.port());
    EXPECT_EQ(s.waitForReconnectSecond(), 2);
    EXPECT_EQ(device.backgroundMode(), platform::device::BackgroundMode::KeepRunning);
    EXPECT_EQ(device.sleepTimeout(), platform::device::SleepTimeout::Never);
    // Five seconds is well beyond the two-second reconnect wait, so an attempt scheduled at start
    // would have shown up by now.
    loop.advance(5s);
    EXPECT_EQ(peer.accepted(), 0u);
    EXPECT_FALSE(s.vnt()->isConnected());

    // The device outlives the session, so the manager has to put the sleep timeout back and drop
    // its subscription as it is destroyed.
    session.reset();
    EXPECT_EQ(ServerManager::Instance, nullptr);
    EXPECT_EQ(device.sleepTimeout(), platform::device::SleepTimeout::System);
    // The low-memory subscription went with it.
    EXPECT_TRUE(device.lowMemory.empty());
}

TEST_F(ServerManagerStart, LogsExactlyWhenTheReporterIsActive) {
    platform::ui::Node& reporter = stage.root().addChild("Reporter");
    struct Case {
        platform::ui::Node* reporter;
        bool active;
        bool logging;
    };
    for (const Case& c :
         {Case{nullptr, true, false}, Case{&reporter, false, false}, Case{&reporter, true, true}}) {
        // In the first case the node is active but is not passed to start(), which shows that the
        // manager goes by the reporter it was given and not by what is on the stage.
        reporter.setActive(c.active);
        // Logging is set to the opposite of the expected state first, so a start() that left the
        // switch alone would fail in all three cases.
        platform::Log::setEnabled(!c.logging);
        start(settingsFor(peer), c.reporter);
        EXPECT_EQ(platform::Log::enabled(), c.logging) << "reporter active: " << c.active;
        session.reset();
    }
}

TEST_F(ServerManagerStart, TheDiagnosticFrameRateIsCountedOverASecond) {
    platform::ui::Node& reporter = stage.root().addChild("Reporter");
    std::vector<std::string> lines;
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view text) { lines.emplace_back(text); });
    start(settingsFor(peer), &reporter);  // before the first frame
    // Returns the first matching line, or an empty string while there is none.
    const auto frameRate = [&] {
        for (const auto& line : lines) {
            if (line.starts_with("Frame rate: ")) return line;
        }
        return std::string();
    };
    EXPECT_EQ(frameRate(), "") << "no frame has run yet";
    // Frames of 0.02 s give 1 / 0.02 = 50 per second. Advancing 1.5 s covers the whole second that
    // is counted, with room to spare.
    clock.setFrameLength(platform::Seconds(0.02));
    loop.advance(1.5s);
    EXPECT_EQ(frameRate(), "Frame rate: 50.0 frames/s");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("Device memory: "); }));
}

TEST_F(ServerManagerStart, AFailedSettingsRequestExplainsTheMissingConnectionUntilSettingsCome) {
    EXPECT_EQ(ServerManager::connectionProblem(), "Connection lost \n Please check your Connection")
        << "without a session";
    start();
    // The failure text replaces the general message until settings arrive. Their content does not
    // matter for this: the reply below has an empty server list and still clears the text.
    ServerManager::settingsFailed("The game's server at https://h is not trusted");
    EXPECT_EQ(ServerManager::connectionProblem(), "The game's server at https://h is not trusted");
    ServerManager::settingsArrived(R"({"status":true,"data":{"servers":[]}})");
    EXPECT_EQ(ServerManager::connectionProblem(),
              "Connection lost \n Please check your Connection");
}

TEST_F(ServerManagerStart, IsLocalSwapsInTheLocalAddresses) {
    ServerManager::Settings s = settingsFor(peer);
    s.isLocal = true;
    // Names under ".invalid" are reserved and never resolve, so using the remote address by
    // mistake could not reach a real host.
    s.host = "game.example.invalid";
    s.apiBaseUrl = "https://web.example.invalid/";
    s.hostLocal = "127.0.0.1";
    s.apiBaseUrlLocal = "https://127.0.0.1:9443/";
    const ServerManager& m = start(s);
    EXPECT_EQ(m.settings().host, "127.0.0.1");
    EXPECT_EQ(m.settings().apiBaseUrl, "https://127.0.0.1:9443/");
}

TEST_F(ServerManagerStart, DelayRunsOnceInGameTimeAndNotAfterTheSession) {
    ServerManager& s = start();
    // At half speed one second of game time takes two seconds of loop time. The first advance
    // stops at 0.95 s, the second brings the total to 2.1 s, which is 1.05 s of game time.
    loop.setTimeScale(0.5);
    int runs = 0;
    s.Delay([&] { ++runs; }, 1.0f);
    loop.advance(1.9s);  // 0.95 s of game time
    EXPECT_EQ(runs, 0);
    loop.advance(0.2s);
    EXPECT_EQ(runs, 1);
    loop.advance(5s);
    EXPECT_EQ(runs, 1);

    // The callback refers to a local of this test, and destroying the session before it is due has
    // to drop it.
    s.Delay([&] { ++runs; }, 1.0f);
    session.reset();
    loop.advance(5s);
    EXPECT_EQ(runs, 1);
}

TEST_F(ServerManagerStart, LowMemoryReleasesUnreferencedAssets) {
    platform::ui::Node& reporter = stage.root().addChild("Reporter");
    std::vector<std::string> lines;
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view text) { lines.emplace_back(text); });
    start(settingsFor(peer), &reporter);
    int released = 0;
    scenes.setReleaseUnusedAssets([&] { ++released; });
    // No frame is advanced before the checks, so the release has to happen inside raise() itself.
    device.lowMemory.raise();
    EXPECT_EQ(released, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Application_lowMemory..."), lines.end());
}

TEST_F(ServerManagerStart, InternetConnectFiresOncePerReturn) {
    start();
    int raised = 0;
    auto sub = ServerManager::OnInternetConnect.subscribe([&] { ++raised; });
    loop.advanceFrames(3);
    EXPECT_EQ(raised, 0);  // reachable from the start is no change
    // Three frames run after each change, so an event raised on every reachable frame would push
    // the count past the round number. Two rounds show that the detection arms itself again.
    for (int round = 1; round <= 2; ++round) {
        reachability.setReachable(false);
        loop.advanceFrames(3);
        EXPECT_FALSE(session->internetConnected());
        reachability.setReachable(true);
        loop.advanceFrames(3);
        EXPECT_TRUE(session->internetConnected());
        EXPECT_EQ(raised, round);
    }
}

// --- choosing the server ---

using ServerManagerSetServer = SessionFixture;

TEST_F(ServerManagerSetServer, AppliesEveryLudoEntryInOrderAndConnectsTwoSecondsLater) {
    GamePeer first;
    // The extra peer is polled from the loop's input phase. The subscription is declared after the
    // peer and so is destroyed before it, which keeps the callback from touching a dead object.
    auto pollFirst =
        loop.on(platform::FramePhase::Input, [&](const platform::Time&) { first.poll(); });
    ServerManager::Settings s;
    s.host = "unused.invalid";
    ServerManager& m = start(s);
    // "Ludo" and "ludo" both match because case is ignored, and "soccer" is passed over. Each
    // match overwrites the one before it, so the last one decides the host and all three ports.
    storeServers(app, {serverEntry("Ludo", "127.0.0.1", first.port()),
                       serverEntry("soccer", "soccer.invalid", 1),
                       serverEntry("ludo", "127.0.0.1", peer.port())});
    m.setServer();
    EXPECT_EQ(m.settings().host, "127.0.0.1");
    EXPECT_EQ(m.settings().tcpPort, peer.port());
    EXPECT_EQ(m.settings().wsPort, peer.port() + 1);
    EXPECT_EQ(m.settings().wssPort, peer.port() + 2);
    EXPECT_EQ(m.PORT(), peer.port());
    EXPECT_EQ(m.pendingConnections(), 2u);  // one per matching entry

    // The two advances, 1.9 s and 0.2 s, lie on either side of the two-second wait.
    loop.advance(1.9s);
    EXPECT_EQ(peer.accepted(), 0u);
    loop.advance(0.2s);
    ASSERT_TRUE(pumpUntil([&] { return connections() == 1; }));
    EXPECT_TRUE(m.vnt()->isConnected());
    // Both attempts come due after the last entry has been applied, so neither goes to the first
    // entry's port. The second finds the link up and opens no further connection.
    EXPECT_EQ(first.accepted(), 0u);
    loop.advance(3s);
    EXPECT_EQ(connections(), 1);
}

TEST_F(ServerManagerSetServer, IsLocalKeepsTheLocalHostButTakesThePorts) {
    ServerManager::Settings s;
    s.isLocal = true;
    s.host = "unused.invalid";
    s.hostLocal = "127.0.0.1";
    s.apiBaseUrlLocal = "https://127.0.0.1:9443/";
    ServerManager& m = start(s);
    // The entry's host differs from the local one, so the checks can show that only its ports are
    // taken over.
    storeServers(app, {serverEntry("LUDO", "remote.invalid", peer.port())});
    m.setServer();
    EXPECT_EQ(m.settings().host, "127.0.0.1");
    EXPECT_EQ(m.settings().apiBaseUrl, "https://127.0.0.1:9443/");
    EXPECT_EQ(m.PORT(), peer.port());
    loop.advance(2.1s);
    ASSERT_TRUE(pumpUntil([&] { return connections() == 1; }));
}

TEST_F(ServerManagerSetServer, WithoutALudoEntryNothingIsAttempted) {
    ServerManager& m = start();
    // "ludo2" must not match: the whole name is compared, not its beginning. The list without
    // entries and, further down, absent settings have to be handled in the same quiet way.
    for (auto servers : {std::vector<Ludo::model::Server>{},
                         std::vector{serverEntry("ludo2", "127.0.0.1", peer.port())}}) {
        storeServers(app, servers);
        m.setServer();
        EXPECT_EQ(m.pendingConnections(), 0u);
    }
    app.setGameSettingData(std::nullopt);
    m.setServer();
    loop.advance(3s);
    EXPECT_EQ(peer.accepted(), 0u);
}

// --- connection, login and reconnection ---

using ServerManagerSession = SessionFixture;

TEST_F(ServerManagerSession, LogsInWithTheStoredTokenOnlyWhenThereIsOne) {
    struct Case {
        const char* token;
        bool login;
    };
    // A token made only of spaces, tabs or line breaks counts as no token.
    for (const Case& c :
         {Case{"", false}, Case{"   ", false}, Case{" \t\n", false}, Case{"tok-1", true}}) {
        store.set(PKeys::ACCESS_TOKEN, c.token);
        GamePeer server;
        auto poll =
            loop.on(platform::FramePhase::Input, [&](const platform::Time&) { server.poll(); });
        // The fixture's count runs on through all four cases, so each one waits for a rise above
        // its own starting value.
        const int before = connections();
        start(settingsFor(server));
        session->startConnection();
        ASSERT_TRUE(pumpUntil([&] { return connections() > before; }));
        // A marker request behind the login, if any: the link keeps order.
        session->supportChatFetch();
        ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }));
        const auto requests = server.requests();
        const auto& first = requests.at(0);
        if (c.login) {
            // The whole text is compared: the token travels as the user name, and the password
            // stays empty.
            EXPECT_EQ(
                first.text,
                R"({"_URI":"_login","PARAM":{"LOBBY_NAME":"LUDO_LOBBY","USERNAME":"tok-1","PASSWORD":""}})");
        } else {
            EXPECT_EQ(first.command, "SupportChatFetchRequest") << "token: '" << c.token << "'";
        }
        // Ends the session while the peer and its polling still exist; both go out of scope at the
        // end of this pass.
        session.reset();
    }
}

TEST_F(ServerManagerSession, ALoginReplyRaisesOnLogInAndTheProfileFillsTheUser) {
    store.set(PKeys::ACCESS_TOKEN, "tok-alice");
    // The account's reply carries a new token, and the checks below expect the user to hold that
    // one instead of the one used to log in.
    peer.addAccount("tok-alice", {"", "alice", "tok-alice-2"});
    recordEvents();
    std::vector<std::string> lines;
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view text) { lines.emplace_back(text); });
    platform::ui::Node& reporter = stage.root().addChild("Reporter");
    start(settingsFor(peer), &reporter);
    connectNow();
    ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 3; }));
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"OnConnectionEventer", "OnLogInEventer",
                                                     "ProfileEventer"}));
    EXPECT_EQ(session->vnt()->getSession(), "session-1");
    ASSERT_TRUE(app.user().has_value());
    EXPECT_EQ(app.user()->userName, "alice");
    EXPECT_EQ(app.user()->token, "tok-alice-2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LogIn by Token"), lines.end());
    // The search text is also the beginning of "tok-alice-2", so one search covers both the stored
    // token and its replacement. Logging is on here, so the collected lines do include the login
    // message.
    for (const auto& line : lines) EXPECT_EQ(line.find("tok-alice"), std::string::npos) << line;
}

TEST_F(ServerManagerSession, ARefusedLoginClearsTheTokenAndRaisesBothEventsInOrder) {
    // No account is added for this token, so the peer refuses it.
    store.set(PKeys::ACCESS_TOKEN, "stale");
    recordEvents();
    start();
    connectNow();
    ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 3; }));
    // A refused login still raises the general login event first and the error event after it,
    // both with the same parameter.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"OnConnectionEventer", "OnLogInEventer",
                                                     "OnLogInErrorEventer"}));
    EXPECT_EQ(seen[1].param, seen[2].param);
    // The token must be gone from the store and from the credentials beneath it; otherwise a later
    // connection could pick it up again.
    EXPECT_EQ(store.get(PKeys::ACCESS_TOKEN), "");
    EXPECT_FALSE(credentials.read("ACCESS_TOKEN").has_value());

    // The next connection does not try the token again.
    peer.dropClient();
    loop.advance(2.1s);
    ASSERT_TRUE(pumpUntil([&] { return connections() == 2; }));
    loop.advanceFrames(20);
    // The one request is the refused login. The frames before this line give a second login time
    // to arrive if one had been sent.
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST_F(ServerManagerSession, ALostLinkReconnectsTwoSecondsLaterEveryTime) {
    recordEvents();
    start();
    connectNow();
    // connectNow() made connection 1, so round 2 is the first reconnection and follows loss number
    // 1.
    for (int round = 2; round <= 3; ++round) {
        peer.dropClient();
        ASSERT_TRUE(pumpUntil([&] { return seenCount("OnConnectionLostEventer") == round - 1; }));
        loop.advance(1.9s);
        // The condition never holds, so this simply gives the sockets some real time. A connection
        // opened too early would then be counted by the check below.
        pumpUntil([] { return false; }, 50);
        EXPECT_EQ(peer.accepted(), static_cast<std::size_t>(round - 1));
        loop.advance(0.2s);
        ASSERT_TRUE(pumpUntil([&] { return connections() == round; }));
        EXPECT_EQ(session->waitForReconnectSecond(), 2);
    }
}

TEST_F(ServerManagerSession, FailedAttemptsRepeatEveryTwoSeconds) {
    // The peer is destroyed at once, which leaves a port with nobody listening, so connects to it
    // are refused.
    std::uint16_t deadPort = 0;
    {
        GamePeer gone;
        deadPort = gone.port();
    }
    ServerManager::Settings s;
    s.host = "127.0.0.1";
    s.tcpPort = deadPort;
    start(s);
    std::vector<double> lostAt;
    auto sub = ServerManager::OnConnectionLostEventer.subscribe(
        [&](const VNT::VNObject&) { lostAt.push_back(loop.time().realTime.count()); });
    session->startConnection();
    ASSERT_TRUE(pumpUntil([&] { return lostAt.size() == 1; }));
    // Frame by frame, with time for the refused connects between frames.
    for (int frame = 0; frame < 75; ++frame) {
        loop.advanceFrames(1);
        pumpUntil([] { return false; }, 20);
    }
    // Four losses give three gaps to measure, enough to show that the retry goes on after failures
    // as well.
    ASSERT_GE(lostAt.size(), 4u);
    for (std::size_t i = 1; i < lostAt.size(); ++i) {
        const double gap = lostAt[i] - lostAt[i - 1];
        // Two seconds after each loss, give or take the frame it is noticed in.
        EXPECT_GE(gap, 1.85) << i;
        EXPECT_LE(gap, 2.25) << i;
    }
    EXPECT_FALSE(session->vnt()->isConnected());
}

// The settings' connect timeout reaches the client: an attempt towards a
// server that never answers the connect is lost after it, in frame time.
TEST_F(ServerManagerSession, AHangingConnectIsLostAfterTheSettingsTimeout) {
    testpeer::HangingListener listener;
    ServerManager::Settings s;
    s.host = "127.0.0.1";
    s.tcpPort = listener.port();
    s.connectTimeout = platform::Seconds(3);
    start(s);
    int lost = 0;
    auto sub =
        ServerManager::OnConnectionLostEventer.subscribe([&](const VNT::VNObject&) { ++lost; });
    session->startConnection();
    loop.advance(platform::Seconds(2.5));
    EXPECT_EQ(lost, 0);
    // The total is now 3.1 s, just past the 3 s timeout, and the hanging attempt counts as one
    // loss.
    loop.advance(platform::Seconds(0.6));
    EXPECT_EQ(lost, 1);
}

TEST_F(ServerManagerSession, PendingAttemptsConnectOnlyWhileNotConnected) {
    start();
    // The first attempt is due at 2 s and the second, asked for at 1 s, at 3 s. The advances below
    // reach 2.1 s and then 3.2 s, so each passes exactly one due time.
    session->reConnection();
    loop.advance(1s);
    session->reConnection();
    EXPECT_EQ(session->pendingConnections(), 2u);
    loop.advance(1.1s);
    ASSERT_TRUE(pumpUntil([&] { return connections() == 1; }));
    loop.advance(1.1s);  // the second attempt finds the link up
    loop.advanceFrames(20);
    EXPECT_EQ(peer.accepted(), 1u);
    EXPECT_EQ(connections(), 1);
    EXPECT_EQ(session->pendingConnections(), 0u);
}

TEST_F(ServerManagerSession, DestroyingTheSessionCancelsPendingAttempts) {
    start();
    session->reConnection();
    // The attempt would be due at 2 s. The loop runs on to 3 s without the manager, and nothing
    // may reach the peer.
    session.reset();
    loop.advance(3s);
    EXPECT_EQ(peer.accepted(), 0u);
}

}  // namespace
}  // namespace LudoGame::test
