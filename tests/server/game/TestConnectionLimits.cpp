// The game server's limits on what a connection may hold and how long it may
// keep it, over real loopback TCP: frame buffers that grow only as bytes
// come, small frames before a sign-in, frames that stall and guests that say
// nothing, and the connections one address may open. Time is a fake clock
// the test steps; every read has a watchdog.

#include <gtest/gtest.h>

#include <thread>

#include "server/game/ServerFixture.h"

namespace server::game::test {
namespace {

class ConnectionLimitsTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        settings.limits.maxFrameBytes = 64 * 1024;
        settings.limits.guestFrameBytes = 16 * 1024;
        settings.limits.frameTimeout = Millis(30000);
        settings.limits.guestIdleTimeout = Millis(60000);
        settings.limits.maxPerAddress = 50;
    }
    void start() { startServer(fakeClock); }
    void wait(double seconds) { fakeClock.step(platform::Seconds(seconds)); }
    // A ping whose envelope is about `bytes` long; true when it is answered.
    static bool bigPing(TestClient& c, std::size_t bytes) {
        Json p = Json::object();
        p["pad"] = std::string(bytes, 'x');
        c.send("_ping_pong", p);
        auto pong = c.next();
        return pong && pong->command == "_ping_pong";
    }
    static bool ping(TestClient& c) { return bigPing(c, 1); }
    // The first `bytes` of a frame announcing `length`.
    static std::string frameStart(std::uint32_t length, std::size_t bytes) {
        std::string frame = FrameCodec::frame(std::string(length, 'x'));
        return frame.substr(0, bytes);
    }
    // Waits (real time, bounded) until the server holds at least `bytes`
    // for frames still arriving; what it holds then.
    std::size_t bufferedAtLeast(std::size_t bytes) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        std::size_t held = 0;
        while ((held = server->bufferedBytes()) < bytes && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        return held;
    }

    platform::FakeClock fakeClock;
};

TEST_F(ConnectionLimitsTest, AFrameHeaderCostsNothingUntilItsBytesCome) {
    start();
    std::vector<std::unique_ptr<TestClient>> peers;
    for (int i = 0; i < 20; ++i) {
        // Appended piecewise: GCC 12 raises a false -Wrestrict on a + chain.
        std::string email = "p";
        email += std::to_string(i);
        email += "@x.org";
        peers.push_back(newPlayer(email));
    }
    const std::size_t idle = server->bufferedBytes();
    // Each announces 60 KiB and sends 1 KiB of it.
    for (auto& p : peers) p->sendRaw(frameStart(60 * 1024, 4 + 1024));
    const std::size_t held = bufferedAtLeast(20 * 1024);
    EXPECT_GE(held, 20 * 1024u);
    EXPECT_LE(held, idle + 20 * 3 * 1024) << "buffers sized from the headers";
    // The frames complete as the rest comes.
    for (auto& p : peers)
        p->sendRaw(FrameCodec::frame(std::string(60 * 1024, 'x')).substr(4 + 1024));
    for (auto& p : peers) EXPECT_TRUE(p->closedByServer()) << "not an envelope: dropped";
}

TEST_F(ConnectionLimitsTest, BeforeASignInOnlySmallFramesAreTaken) {
    start();
    auto guest = connect();
    EXPECT_TRUE(bigPing(*guest, 10 * 1024));
    auto signedIn = newPlayer("big@x.org");
    EXPECT_TRUE(bigPing(*signedIn, 40 * 1024));
    guest->sendRaw(frameStart(20 * 1024, 4));  // refused on its header alone
    EXPECT_TRUE(guest->closedByServer());
    auto another = connect();
    EXPECT_TRUE(ping(*another));
}

TEST_F(ConnectionLimitsTest, AFrameThatStallsClosesItsConnection) {
    start();
    auto stalled = newPlayer("stall@x.org");
    auto quiet = newPlayer("quiet@x.org");
    stalled->sendRaw(frameStart(1000, 4 + 500));
    ASSERT_GE(bufferedAtLeast(500), 500u);  // the server has the first bytes
    wait(29);
    EXPECT_TRUE(ping(*quiet));
    wait(2);
    EXPECT_TRUE(stalled->closedByServer());
    EXPECT_TRUE(ping(*quiet));  // signed in: quiet as long as it likes
}

TEST_F(ConnectionLimitsTest, AGuestThatSaysNothingIsClosed) {
    start();
    auto silent = connect();
    auto talking = connect();
    for (int i = 0; i < 3; ++i) {
        wait(59);
        EXPECT_TRUE(ping(*talking)) << i;
    }
    EXPECT_TRUE(silent->closedByServer());
    wait(61);
    EXPECT_TRUE(talking->closedByServer());
}

TEST_F(ConnectionLimitsTest, OneAddressOpensOnlySoManyConnections) {
    settings.limits.maxPerAddress = 2;
    start();
    auto first = connect();
    auto second = connect();
    TestClient third;
    ASSERT_TRUE(third.connect(server->port()));
    EXPECT_TRUE(third.closedByServer());
    TestClient elsewhere;
    ASSERT_TRUE(elsewhere.connectFrom("127.0.0.2", server->port()));
    auto hello = elsewhere.next();
    EXPECT_TRUE(hello && hello->command == "_connection");

    first.reset();  // a place comes free once the server sees it closed
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (server->connectionCount() > 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    auto again = connect();
    EXPECT_TRUE(ping(*again));
    EXPECT_TRUE(ping(*second));
}

}  // namespace
}  // namespace server::game::test
