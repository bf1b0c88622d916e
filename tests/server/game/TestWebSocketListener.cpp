// The game server's WebSocket listener over real loopback connections: the
// protocol carried in WebSocket messages (a whole match played that way),
// frames that break RFC 6455 or the size limits closing that connection
// only, the limits and timeouts the TCP listener keeps, and one count of
// connections per address over both listeners, also for clients a trusted
// proxy names. Timeouts run on a fake clock the test steps.

#include <gtest/gtest.h>

#include "server/game/ServerFixture.h"

namespace server::game::test {
namespace {

using Opcode = TestClient::Opcode;

// Tests put their limits into `settings` first and call start() afterwards, so the server comes up
// with them. Most of the checks rest on ping(), which tells an open and served connection from a
// closed one.
class WebSocketListenerTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Port 0 lets the system choose a free port; the tests ask server->wsPort() for the one it
        // got.
        settings.wsPort = 0;
    }
    void start() { startServer(fakeClock); }
    // Moves only the server's fake clock, so a timeout of a minute costs the test no real time.
    void wait(double seconds) { fakeClock.step(platform::Seconds(seconds)); }
    // True only when the very next message is the pong. `pad` sets the size of the message; the
    // JSON envelope comes on top of it, so a pad must stay somewhat below the limit it is meant to
    // pass.
    static bool ping(TestClient& c, std::size_t pad = 1) {
        Json p = Json::object();
        p["pad"] = std::string(pad, 'x');
        c.send("_ping_pong", p);
        auto pong = c.next();
        return pong && pong->command == "_ping_pong";
    }
    // A client that has signed up, and so is under the limits of a player and no longer those of a
    // guest.
    std::unique_ptr<TestClient> wsPlayer(const std::string& email) {
        auto c = connectWebSocket();
        auto reply = c->registerUser(email, "secret-pw");
        EXPECT_TRUE(reply && reply->command == "_register") << email;
        return c;
    }

    platform::FakeClock fakeClock;
};

TEST_F(WebSocketListenerTest, APlayerSignsUpAndPlaysAWholeMatchOverWebSocket) {
    // Without the fake clock, which nobody would step while the match runs.
    startServer();
    ASSERT_NE(server->wsPort(), 0);
    ASSERT_NE(server->wsPort(), server->port());
    auto player = connectWebSocket();
    // The app's WebSocket transport greets itself when the socket opens.
    EXPECT_FALSE(player->next(200ms)) << "no _connection over WebSocket";
    auto reply = player->registerUser("ws@example.com", "secret-pw");
    ASSERT_TRUE(reply && reply->command == "_register");
    const std::string room = join(*player, gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100));
    ASSERT_FALSE(room.empty());
    auto exit = playUntilExit(*player, room);
    ASSERT_TRUE(exit) << "the match ended";
    // Whoever wins, the balance must have moved away from 1000 units; the check does not depend on
    // the outcome.
    EXPECT_NE(chips("ws@example.com"), moneyFromUnits(1000)) << "the fee was taken";
    // The same account signs in over TCP and takes the session over.
    auto tcp = connect();
    ASSERT_TRUE(tcp->login("ws@example.com", "secret-pw"));
    EXPECT_TRUE(player->waitFor("_logout"));
}

TEST_F(WebSocketListenerTest, ABrokenOrOversizedFrameClosesThatConnectionOnly) {
    settings.limits.guestFrameBytes = 16 * 1024;
    settings.limits.maxFrameBytes = 64 * 1024;
    start();
    struct Case {
        const char* what;
        std::string bytes;
        // Empty when the test asks only that the connection ends, whatever the code.
        std::optional<int> code;  // the close code the server sends
    };
    std::string unmasked = TestClient::wsFrame(Opcode::Text, "{}");
    // The top bit of the second byte says that the payload is masked, which a client must do. For
    // the two bytes of "{}" this turns 0x82 into 0x02.
    unmasked[1] = static_cast<char>(unmasked[1] & 0x7F);
    std::string reserved = TestClient::wsFrame(Opcode::Text, "{}");
    // 0x40 is the first reserved bit, which needs a negotiated extension. The first byte of a
    // final text frame goes from 0x81 to 0xC1.
    reserved[0] = static_cast<char>(reserved[0] | 0x40);
    // The size cases sit around the guest limit of 16384 bytes. One header announces 16385, and
    // the two fragments of 10240 bytes each fit alone but make 20480 together, so the sum has to
    // be checked as well as each frame.
    const Case cases[] = {
        {"an unmasked frame", unmasked, 1002},
        {"a reserved bit", reserved, 1002},
        {"an unknown opcode", TestClient::wsFrame(static_cast<Opcode>(3), "x"), 1002},
        {"a continuation with no message", TestClient::wsFrame(Opcode::Continuation, "x"), 1002},
        {"a fragmented ping", TestClient::wsFrame(Opcode::Ping, "x", false), 1002},
        {"text that is not UTF-8", TestClient::wsFrame(Opcode::Text, "\xC3\x28"), 1007},
        {"a guest's message over its limit",
         TestClient::wsFrame(Opcode::Text, "", true, 16 * 1024 + 1), 1009},
        {"a length of 2^63", TestClient::wsFrame(Opcode::Text, "", true, 1ull << 63), 1009},
        {"a fragmented message growing past the limit",
         TestClient::wsFrame(Opcode::Text, std::string(10 * 1024, 'x'), false) +
             TestClient::wsFrame(Opcode::Continuation, std::string(10 * 1024, 'x'), false),
         1009},
        {"a message that is no envelope", TestClient::wsFrame(Opcode::Text, "not json"), {}},
        {"a plain TCP frame", FrameCodec::frame("{\"_URI\":\"_ping_pong\",\"PARAM\":{}}"), 1002},
    };
    // Both bystanders stay connected through all the cases, one on each listener, so damage done
    // by an earlier case would show in a later one too.
    auto bystanderWs = wsPlayer("ws-bystander@example.com");
    auto bystanderTcp = newPlayer("tcp-bystander@example.com");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto victim = connectWebSocket();
        // Shows that the connection worked, so the close that follows is due to the bytes of the
        // case.
        ASSERT_TRUE(ping(*victim));
        victim->sendRaw(c.bytes);
        EXPECT_TRUE(victim->closedByServer());
        if (c.code) {
            EXPECT_EQ(victim->closeCode(), c.code);
        }
        EXPECT_TRUE(ping(*bystanderWs));
        EXPECT_TRUE(ping(*bystanderTcp));
    }
}

TEST_F(WebSocketListenerTest, SigningInRaisesTheMessageLimitAsOverTcp) {
    settings.limits.guestFrameBytes = 16 * 1024;
    settings.limits.maxFrameBytes = 64 * 1024;
    start();
    auto guest = connectWebSocket();
    EXPECT_TRUE(ping(*guest, 10 * 1024));
    auto player = wsPlayer("big@example.com");
    // 40 KB is over the guest limit of 16 KB and under the 64 KB of a player, so the pong proves
    // that signing up raised the limit.
    EXPECT_TRUE(ping(*player, 40 * 1024)) << "in one message";
    // In parts, too.
    player->sendRaw(TestClient::wsFrame(Opcode::Text, "{\"_URI\":\"_ping_pong\",", false));
    // Neither part is valid JSON alone; the pong comes only if the server joins them before
    // parsing.
    player->sendRaw(TestClient::wsFrame(Opcode::Continuation, "\"PARAM\":{}}"));
    auto pong = player->next();
    EXPECT_TRUE(pong && pong->command == "_ping_pong");
    // The limit belongs to the connection: another client's sign-up has not raised this guest's.
    EXPECT_FALSE(ping(*guest, 20 * 1024));
    EXPECT_TRUE(guest->closedByServer());
}

TEST_F(WebSocketListenerTest, UpgradesMessagesAndGuestsThatTakeTooLongAreClosed) {
    settings.limits.frameTimeout = Millis(30000);
    settings.limits.guestIdleTimeout = Millis(60000);
    start();
    // A connection that never asks for the upgrade.
    TestClient silent;
    ASSERT_TRUE(silent.connect(server->wsPort()));
    // The blank line that ends the headers is left out, so the request never completes.
    silent.sendRaw("GET / HTTP/1.1\r\nHost: x\r\n");
    // A message announced and left unfinished.
    auto stalled = wsPlayer("stalled@example.com");
    // 10 of the 1000 announced bytes arrive.
    stalled->sendRaw(TestClient::wsFrame(Opcode::Text, "", true, 1000) + std::string(10, 'x'));
    // A guest that says nothing.
    auto guest = connectWebSocket();
    auto player = wsPlayer("quiet@example.com");
    // 31 seconds is past the 30 for an unfinished frame or upgrade but short of the 60 for an idle
    // guest.
    wait(31);
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(stalled->closedByServer());
    // This ping also counts as activity, so the guest's idle time starts again here and the next
    // wait has to exceed 60 seconds by itself.
    EXPECT_TRUE(ping(*guest));
    wait(61);
    EXPECT_TRUE(guest->closedByServer());
    EXPECT_TRUE(ping(*player)) << "a signed-in player may stay quiet";
}

TEST_F(WebSocketListenerTest, RequestsThatAreNoUpgradeAreRefused) {
    start();
    TestClient plain;
    ASSERT_TRUE(plain.connect(server->wsPort()));
    plain.sendRaw("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(plain.closedByServer());
    TestClient huge;
    ASSERT_TRUE(huge.connect(server->wsPort()));
    huge.sendRaw("GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'x') + "\r\n\r\n");
    EXPECT_TRUE(huge.closedByServer());
    auto fine = connectWebSocket();
    EXPECT_TRUE(ping(*fine));
}

TEST_F(WebSocketListenerTest, OneAddressIsCountedOverBothListeners) {
    settings.limits.maxPerAddress = 3;
    start();
    auto a = connect();
    auto b = connectWebSocket();
    auto c = connectWebSocket();
    TestClient fourth;
    // The refusal may show as a failed upgrade or as a close right after it; either one makes this
    // false.
    EXPECT_FALSE(fourth.connectWebSocket(server->wsPort()) && ping(fourth));
    TestClient fifth;
    ASSERT_TRUE(fifth.connect(server->port()));
    EXPECT_TRUE(fifth.closedByServer());
    // One TCP and two WebSocket connections filled the limit of 3; dropping this one leaves a
    // single free place.
    b.reset();
    auto again = std::make_unique<TestClient>();
    // The server notices the closed socket in its own time, so the test retries against the real
    // clock; the fake one stands still here.
    const auto until = std::chrono::steady_clock::now() + 5s;
    bool in = false;
    while (!in && std::chrono::steady_clock::now() < until) {
        again = std::make_unique<TestClient>();
        in = again->connectWebSocket(server->wsPort()) && ping(*again);
    }
    EXPECT_TRUE(in) << "a closed connection frees its place";
}

TEST_F(WebSocketListenerTest, ATrustedProxyNamesItsClientsAddress) {
    settings.limits.maxPerAddress = 2;
    settings.trustedProxies = {"127.0.0.1"};
    start();
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(clients.back()->connectWebSocket(server->wsPort(), "203.0.113.7"));
        EXPECT_TRUE(ping(*clients.back()));
    }
    TestClient third;
    // The last address already has its two connections, while the first has none. Reading the
    // first would let this client in.
    ASSERT_TRUE(third.connectWebSocket(server->wsPort(), "198.51.100.1, 203.0.113.7"));
    EXPECT_TRUE(third.closedByServer()) << "the last address of the list is the proxy's word";
    TestClient other;
    ASSERT_TRUE(other.connectWebSocket(server->wsPort(), "203.0.113.8"));
    EXPECT_TRUE(ping(other)) << "the proxy itself is not counted";
    TestClient nameless;
    ASSERT_TRUE(nameless.connectWebSocket(server->wsPort()));
    EXPECT_TRUE(nameless.closedByServer()) << "a trusted proxy must name the client";
    // Anyone else's header counts for nothing.
    std::vector<std::unique_ptr<TestClient>> direct;
    for (int i = 0; i < 2; ++i) {
        direct.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(direct.back()->connectWebSocket(server->wsPort(), "203.0.113.9", "127.0.0.2"));
        EXPECT_TRUE(ping(*direct.back()));
    }
    TestClient over;
    EXPECT_FALSE(over.connectWebSocket(server->wsPort(), "203.0.113.10", "127.0.0.2") &&
                 ping(over));
}

}  // namespace
}  // namespace server::game::test
