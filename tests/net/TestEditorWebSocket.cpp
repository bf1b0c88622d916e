/*
 * Runs a real VNServer over WebSocket against a peer in the same process and checks which events
 * reach the handlers. The peer works on its own thread, so its texts first wait in the
 * dispatcher's bridge; a tick of the frame loop hands on at most one, which is then routed and, in
 * the fixture's tests, recorded in seen. Opening and closing are reported through texts the bridge
 * makes up itself. Tests therefore have to keep ticking while they wait for an event.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "VNServerFixture.h"
#include "WsPeer.h"
#include "net/MainThreadDispatcher.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Node.h"

namespace VNT::test {
namespace {

using namespace std::chrono_literals;
using WebType = VNServer::VNWebType;

class VNServerWebSocket : public VNServerFixture {
  protected:
    bool pumpUntil(const std::function<bool()>& done) {
        // The peer answers from its own thread: give it the processor now and then.
        return VNServerFixture::pumpUntil(
            [&] {
                std::this_thread::yield();
                return done();
            },
            2'000'000);
    }
    // Waits for the open event and then clears seen, so a test's own events start at index 0. A
    // fatal assertion here leaves only this helper, not the test that called it.
    void open(VNServer& server, const std::string& host = "127.0.0.1") {
        server.Connect(host, peer.port());
        ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
        ASSERT_EQ(seen[0].slot, "CONNECTION") << seen[0].data;
        seen.clear();
    }

    WsPeer peer;
};

TEST_F(VNServerWebSocket, OpensThenCarriesTextBothWays) {
    auto server = makeServer(WebType::WS);
    server->Connect("127.0.0.1", peer.port());
    EXPECT_EQ(server->url(), "ws://127.0.0.1:" + std::to_string(peer.port()));
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].slot, "CONNECTION");
    EXPECT_EQ(seen[0].command, "_connection");
    EXPECT_EQ(seen[0].data, "{}");
    EXPECT_EQ(seen[0].root, R"({"_URI":"_connection","param":{}})");
    EXPECT_TRUE(server->isConnected());

    VNObject param;
    param.PutInt("a", 1);
    server->sendRequest("X", param);
    ASSERT_TRUE(pumpUntil([&] { return !peer.received().empty(); }));
    EXPECT_EQ(peer.received()[0], R"({"_URI":"X","PARAM":{"a":1}})");

    peer.sendText("   \n");  // blank: ignored
    peer.sendText(R"({"_URI":"T","param":{"k":1}})");
    // The blank text was sent first, so had it been handed on it would be seen[1] instead of T.
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].slot, "RESPONSE");
    EXPECT_EQ(seen[1].command, "T");
    EXPECT_EQ(seen[1].data, R"({"k":1})");
}

TEST_F(VNServerWebSocket, BinaryFramesAreReadAsAscii) {
    auto server = makeServer(WebType::WS);
    open(*server);
    peer.sendBinary("{\"_URI\":\"B\",\"param\":{\"t\":\"caf\xC3\xA9\"}}");
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].command, "B");
    // The accented letter is two bytes in UTF-8, C3 and A9. Neither is ASCII and each becomes its
    // own question mark, hence two of them after "caf".
    EXPECT_EQ(VNObject(seen[0].data).GetUtfString("t"), "caf??");
}

TEST_F(VNServerWebSocket, HandsOnAtMostOneTextPerFrame) {
    auto server = makeServer(WebType::WS);
    open(*server);
    for (const char* uri : {"A", "B", "C"}) {
        peer.sendText(std::string(R"({"_URI":")") + uri + R"(","param":{}})");
    }
    const EditorWebSocket* bridge = server->dispatcher()->bridge();
    ASSERT_NE(bridge, nullptr);
    // This waits without ticking: a tick would already hand one text on, and the queue might never
    // hold all three.
    for (int spins = 0; bridge->queued() < 3 && spins < 50'000'000; ++spins) {
        std::this_thread::yield();
    }
    ASSERT_EQ(bridge->queued(), 3u);
    for (std::size_t frame = 1; frame <= 3; ++frame) {
        loop.tick();
        ASSERT_EQ(seen.size(), frame);
    }
    EXPECT_EQ(seen[2].command, "C");
}

TEST_F(VNServerWebSocket, CloseAfterOpenDeliversConnectionLostWithTheEscapedReason) {
    auto server = makeServer(WebType::WS);
    open(*server);
    // The notice is JSON, so the quotes and the backslash must be escaped when it is built. Read
    // back through VNObject they give the same string, while error() holds the reason unescaped.
    const std::string reason = R"(he said "bye" \ now)";
    peer.close(reason);
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].slot, "CONNECTION_LOST");
    EXPECT_EQ(seen[0].command, "_connection_lost");
    EXPECT_EQ(VNObject(seen[0].data).GetUtfString("MESSAGE"), reason);
    EXPECT_FALSE(server->isConnected());
    EXPECT_EQ(server->dispatcher()->bridge()->error(), reason);
    loop.advanceFrames(5);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(VNServerWebSocket, WithBothLayersOnTheBridgesOwnNoticesStillArrive) {
    // The server's texts carry gzip and AES; the open and close notices the
    // bridge makes up are plain, and must not be dropped as undecodable.
    auto server = makeServer(WebType::WS, true, true);
    // open() is itself the check for the open notice, as it fails unless CONNECTION arrives with
    // both layers on.
    open(*server);
    peer.close("gone");
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].slot, "CONNECTION_LOST");
    EXPECT_EQ(VNObject(seen[0].data).GetUtfString("MESSAGE"), "gone");
}

TEST_F(VNServerWebSocket, ADroppedConnectionDeliversConnectionLost) {
    auto server = makeServer(WebType::WS);
    open(*server);
    peer.drop();
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].command, "_connection_lost");
    EXPECT_FALSE(VNObject(seen[0].data).GetUtfString("MESSAGE").empty());
}

TEST_F(VNServerWebSocket, ARefusedConnectionDeliversConnectionLost) {
    std::uint16_t closedPort = 0;
    {
        // The peer gives up its port at the end of this block, which leaves a number that nothing
        // is expected to listen on. The port has to be read before that.
        WsPeer gone;
        closedPort = gone.port();
    }
    auto server = makeServer(WebType::WS);
    server->Connect("127.0.0.1", closedPort);
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].slot, "CONNECTION_LOST");
    EXPECT_EQ(seen[0].command, "_connection_lost");
    EXPECT_FALSE(VNObject(seen[0].data).GetUtfString("MESSAGE").empty());
    EXPECT_FALSE(server->isConnected());
}

TEST_F(VNServerWebSocket, NoPingsGoOverWebSocket) {
    auto server = makeServer(WebType::WS);
    server->enablePingPong(true, 7, 10);
    open(*server);
    loop.advance(21s);
    server->sendRequest("MARK", VNObject());
    // Messages arrive in order, so a ping sent during the 21 seconds would stand before MARK.
    // Waiting for MARK thus shows that none went out, without waiting for something that must not
    // come.
    ASSERT_TRUE(pumpUntil([&] { return !peer.received().empty(); }));
    EXPECT_EQ(peer.received(), std::vector<std::string>{R"({"_URI":"MARK","PARAM":{}})"});
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(server->isConnected());
}

TEST_F(VNServerWebSocket, DisconnectDropsTheBridgeAndLaterSendsVanish) {
    auto server = makeServer(WebType::WS);
    open(*server);
    server->disconnect();
    EXPECT_FALSE(server->isConnected());
    EXPECT_FALSE(server->dispatcher()->hasBridge());
    server->sendRequest("LOST", VNObject());
    loop.advanceFrames(10);
    // A disconnect asked for by the client is not reported as CONNECTION_LOST, and the request
    // sent after it causes no event either.
    EXPECT_TRUE(seen.empty());
}

TEST(VNServerWss, TrustedCertificateOpensAndUntrustedFails) {
    struct Case {
        bool trustTestCertificate;
        bool opens;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        platform::FakeClock clock;
        platform::FrameLoop loop(clock);
        platform::ui::Stage stage(loop);
        platform::scene::SceneManager scenes(loop, stage);
        WsPeer peer(WsPeer::Tls::On);
        VNServer server(scenes, VNServer::VNWebType::WSS, false, false, "");
        std::vector<std::string> events;
        for (std::string_view name :
             {VNEvent::CONNECTION, VNEvent::CONNECTION_LOST, VNEvent::RESPONSE}) {
            server.addEvent(name, [&events](const VNEvent& e) {
                // Each event becomes command, blank, MESSAGE, echo, and a missing field adds
                // nothing. The open notice is thus "_connection " with the blank at its end, and E
                // with an echo of "secure" gives "E secure".
                events.push_back(e.Command() + " " + e.Data().GetUtfString("MESSAGE") +
                                 e.Data().GetUtfString("echo"));
            });
        }
        // The options have to be in place before Connect starts the handshake. Without them the
        // client does not trust the peer's certificate and the connection fails.
        if (c.trustTestCertificate) server.setTlsOptions({WsPeer::certFile()});
        server.Connect("localhost", peer.port());
        EXPECT_EQ(server.url(), "wss://localhost:" + std::to_string(peer.port()));
        for (int i = 0; i < 2'000'000 && events.empty(); ++i) {
            std::this_thread::yield();
            loop.tick();
        }
        ASSERT_EQ(events.size(), 1u);
        if (c.opens) {
            EXPECT_EQ(events[0], "_connection ");
            peer.sendText(R"({"_URI":"E","param":{"echo":"secure"}})");
            for (int i = 0; i < 2'000'000 && events.size() < 2; ++i) {
                std::this_thread::yield();
                loop.tick();
            }
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[1], "E secure");
        } else {
            EXPECT_EQ(events[0].rfind("_connection_lost ", 0), 0u) << events[0];
            EXPECT_NE(events[0].find("certificate verify failed"), std::string::npos) << events[0];
        }
    }
}

}  // namespace
}  // namespace VNT::test
