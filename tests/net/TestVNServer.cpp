/*
 * Runs a VNServer against a TcpPeer over local sockets, with frames and frame time moved on by the
 * test. Each tick polls the peer and lets the client connect, read and raise events, which the
 * fixture's handlers record in seen with slot, command, data and raw text. A test usually
 * connects, delivers frames or waits with pumpUntil, then compares seen or the frames that the
 * peer collected. The ping tests also set nowMs, the separate clock from which the lag is worked
 * out.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "TcpPeer.h"
#include "VNServerFixture.h"
#include "net/CryptoUtils.h"
#include "net/Envelope.h"
#include "net/GZipUtils.h"
#include "net/MainThreadDispatcher.h"
#include "platform/core/Log.h"
#include "platform/io/HangingListener.h"
#include "platform/ui/Find.h"

namespace VNT::test {
namespace {

using namespace std::chrono_literals;

// Adds a listening peer and hooks its poll into the Input phase of the loop, so a test that pumps
// the loop moves both ends of the link.
class VNServerTcp : public VNServerFixture {
  protected:
    VNServerTcp()
        : pollPeer_(loop.on(platform::FramePhase::Input,
                            [this](const platform::Time&) { peer.poll(); })) {}

    void connect(VNServer& server) {
        server.Connect("127.0.0.1", peer.port());
        // Both ends are awaited because the client can see the link as up before the peer has
        // accepted it, and a frame sent then would have nobody to go to.
        ASSERT_TRUE(pumpUntil([&] { return server.isConnected() && peer.hasClient(); }));
        // The connect completion is noticed by the pump.
        loop.tick();
    }
    // Sends one frame from the peer and runs the one frame that reads it.
    void deliver(std::string_view payload) {
        // Meant for payloads that arrive within a single tick; the 3 MiB test sends its frame
        // directly and pumps until it is complete.
        peer.sendFrame(payload);
        loop.tick();
    }

    TcpPeer peer;

  private:
    // Declared after peer and so destroyed before it, which means the callback can never poll a
    // peer that is gone.
    platform::Subscription pollPeer_;
};

TEST_F(VNServerTcp, TheFirstDispatcherSurvivesSceneLoads) {
    scenes.registerScene("A", [](platform::ui::Node&) { return platform::success(); });
    scenes.registerScene("B", [](platform::ui::Node&) { return platform::success(); });
    ASSERT_TRUE(scenes.load("A").ok());
    loop.tick();

    auto server = makeServer();
    ASSERT_NE(server->dispatcher(), nullptr);
    platform::ui::Node& node = server->dispatcher()->node();
    EXPECT_EQ(node.name(), "VANTOR");
    // Even with keepOnLoad set, the node starts out below the root of the current scene. Only the
    // load of the next scene moves it under keptRoot, as checked further down.
    EXPECT_EQ(node.parent(), scenes.sceneRoot());
    EXPECT_TRUE(node.keepOnLoad());
    EXPECT_TRUE(MainThreadDispatcher::Exists());
    EXPECT_EQ(MainThreadDispatcher::_instance, server->dispatcher());

    // A second client's dispatcher is not the registered one: it goes with
    // its scene and disconnects its client on the way.
    auto second = makeServer();
    EXPECT_FALSE(second->dispatcher()->node().keepOnLoad());
    second->Connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntil([&] { return second->isConnected(); }));
    ASSERT_TRUE(scenes.load("B").ok());
    loop.tick();
    EXPECT_EQ(second->dispatcher(), nullptr);
    EXPECT_FALSE(second->isConnected());
    ASSERT_NE(server->dispatcher(), nullptr);
    EXPECT_EQ(MainThreadDispatcher::_instance, server->dispatcher());
    EXPECT_EQ(server->dispatcher()->node().parent(), &scenes.keptRoot());

    // The kept node belongs to no scene that could take it along, so the end of its server has to
    // remove it and clear the registration.
    server.reset();
    loop.tick();  // nodes are freed at the end of the frame
    EXPECT_EQ(scenes.keptRoot().childNamed("VANTOR"), nullptr);
    EXPECT_FALSE(MainThreadDispatcher::Exists());
}

TEST_F(VNServerTcp, ConnectsAndRoutesEachSystemCommandToItsSlot) {
    auto server = makeServer();
    connect(*server);
    // A finished connect raises no event by itself. The CONNECTION slot is reached only by a
    // _connection message from the peer, the first row below.
    EXPECT_TRUE(seen.empty());

    struct Case {
        const char* command;
        const char* slot;
    };
    // An unknown command and an empty one both end in RESPONSE, and the handler still gets the
    // command as it was sent.
    const Case cases[] = {
        {"_connection", "CONNECTION"},         {"_login", "LOGIN"},
        {"_login_error", "LOGIN_ERROR"},       {"_register", "REGISTER"},
        {"_register_error", "REGISTER_ERROR"}, {"_logout", "LOGOUT"},
        {"_join_room", "ROOM_JOIN"},           {"_leave_room", "ROOM_LEAVE"},
        {"UPDATE_PLAYER_EVENT", "RESPONSE"},   {"", "RESPONSE"},
    };
    for (const Case& c : cases) {
        seen.clear();
        const std::string text =
            std::string(R"({"_URI":")") + c.command + R"(","param":{"k":"v"}})";
        deliver(text);
        ASSERT_EQ(seen.size(), 1u) << c.command;
        EXPECT_EQ(seen[0].slot, c.slot);
        EXPECT_EQ(seen[0].command, c.command);
        EXPECT_EQ(seen[0].data, R"({"k":"v"})");
        EXPECT_EQ(seen[0].root, text);
    }
    EXPECT_TRUE(server->isConnected());
}

TEST_F(VNServerTcp, EmptySlotsDropTheirEventsAndAddEventReplacesOrIgnores) {
    auto server = makeServer();
    server->addEvent(VNEvent::RESPONSE, nullptr);
    int replaced = 0;
    // This replaces the recorder that the fixture had put into the slot, so the logout message
    // raises the counter and leaves seen empty. A slot name that is not known is ignored, and its
    // handler must not run.
    server->addEvent(VNEvent::LOGOUT, [&](const VNEvent&) { ++replaced; });
    server->addEvent("NOT_A_SLOT", [&](const VNEvent&) { ADD_FAILURE(); });
    connect(*server);
    deliver(R"({"_URI":"ANY","param":{}})");
    deliver(R"({"_URI":"_logout","param":{}})");
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(VNServerTcp, LoginReplyStoresTheSessionIdEvenWithoutHandler) {
    auto server = makeServer();
    server->addEvent(VNEvent::LOGIN, nullptr);
    connect(*server);
    deliver(R"({"_URI":"_login","param":{"SESSION_ID":"s-42"}})");
    EXPECT_EQ(server->getSession(), "s-42");
    // This command only begins like a system command. Commands are compared as a whole, so the
    // link and the session id stay as they are.
    deliver(R"({"_URI":"_connection_lost_not","param":{}})");
    EXPECT_EQ(server->getSession(), "s-42");
    // A login reply without SESSION_ID overwrites the old id with an empty text instead of keeping
    // it.
    deliver(R"({"_URI":"_login","param":{}})");
    EXPECT_EQ(server->getSession(), "");
}

TEST_F(VNServerTcp, RequestsGoOutAsFramedEnvelopes) {
    auto server = makeServer();
    connect(*server);
    VNObject extra;
    extra.PutUtfString("email", "a@b.c");
    server->login("LUDO_LOBBY", "token", "");
    // The caller's extra fields come first in PARAM, with the standard ones added behind them, so
    // email stands before LOBBY_NAME in the expected text.
    server->register_("LUDO_LOBBY", "a@b.c", "pw", &extra);
    server->joinRoom("room-1", VNServer::JoinType::PLAYER_WATTING, nullptr);
    server->joinRoom("room-2", VNServer::JoinType::SPECTATOR, nullptr);
    server->leaveRoom("room-1", nullptr);
    server->logout();
    server->sendRequest("GameListRequest", VNObject());
    // All seven requests are made before the loop runs again, so the comparison below also shows
    // that they leave in call order.
    ASSERT_TRUE(pumpUntil([&] { return peer.frames().size() == 7; }));
    const std::vector<std::string> expected = {
        R"({"_URI":"_login","PARAM":{"LOBBY_NAME":"LUDO_LOBBY","USERNAME":"token","PASSWORD":""}})",
        R"({"_URI":"_register","PARAM":{"email":"a@b.c","LOBBY_NAME":"LUDO_LOBBY","USERNAME":"a@b.c","PASSWORD":"pw"}})",
        R"({"_URI":"_join_room","PARAM":{"ROOM_NAME":"room-1","JOIN_TYPE":"PLAYER_WATTING"}})",
        R"({"_URI":"_join_room","PARAM":{"ROOM_NAME":"room-2","JOIN_TYPE":"SPECTATOR"}})",
        R"({"_URI":"_leave_room","PARAM":{"ROOM_NAME":"room-1"}})",
        R"({"_URI":"_logout","PARAM":{}})",
        R"({"_URI":"GameListRequest","PARAM":{}})",
    };
    EXPECT_EQ(peer.frames(), expected);
}

TEST_F(VNServerTcp, HeaderIsTheBigEndianByteLength) {
    auto server = makeServer();
    connect(*server);
    // {"_URI":"x","PARAM":{"p":"…"}} with a padding that makes 300 bytes,
    // two of them in a two-byte character.
    const std::string shell = R"({"_URI":"x","PARAM":{"p":""}})";
    VNObject param;
    // The shell is 29 bytes long and é takes two, so 269 letters fill up to 300 bytes but only 299
    // characters. A header that counted characters would end in 2B instead of 2C.
    param.PutUtfString("p", "é" + std::string(300 - shell.size() - 2, 'a'));
    server->sendRequest("x", param);
    ASSERT_TRUE(pumpUntil([&] { return peer.frames().size() == 1; }));
    EXPECT_EQ(peer.frames()[0].size(), 300u);
    // The length 4 has to be given because the header starts with a zero byte, where a plain C
    // string would end.
    EXPECT_EQ(peer.rawBytes().substr(0, 4), std::string("\x00\x00\x01\x2C", 4));
}

// Frames leave whole and in order even when the socket takes only part of
// them at a time.
TEST_F(VNServerTcp, ManyLargeRequestsArriveWholeAndInOrder) {
    auto server = makeServer();
    connect(*server);
    constexpr int kCount = 40;
    std::vector<std::string> expected;
    // Forty paddings of 64 KiB make 2.5 MiB without a single tick in between. Letter and number
    // change with each request, so swapped or mixed frames would show.
    for (int i = 0; i < kCount; ++i) {
        VNObject param;
        param.PutInt("i", i);
        param.PutUtfString("pad", std::string(64 * 1024, static_cast<char>('a' + i % 26)));
        server->sendRequest("BULK", param);
        // The expected text comes from the same function that TestEnvelope pins, so this test is
        // only about completeness and order.
        expected.push_back(makeRequestText("BULK", param));
    }
    // More than the socket takes at once: the rest waits in the queue.
    EXPECT_GT(server->socket()->pendingWriteBytes(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return peer.frames().size() == kCount; }));
    EXPECT_EQ(peer.frames(), expected);
    EXPECT_EQ(server->socket()->pendingWriteBytes(), 0u);
}

TEST_F(VNServerTcp, PartialHeaderAndBodyCompleteOnLaterFrames) {
    auto server = makeServer();
    connect(*server);
    const std::string bytes = TcpPeer::frame(R"({"_URI":"SPLIT","param":{"n":1}})");

    peer.send(bytes.substr(0, 2));
    // Extra frames without new data must neither raise an event nor lose the two header bytes
    // already read.
    loop.advanceFrames(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(server->frameReader().isHead());

    // Ten more bytes finish the header and bring eight of the body. The length checked below is
    // that of the whole body, not of what is still to come.
    peer.send(bytes.substr(2, 10));
    loop.advanceFrames(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(server->frameReader().isHead());
    EXPECT_EQ(server->frameReader().len(), static_cast<std::int32_t>(bytes.size() - 4));

    peer.send(bytes.substr(12));
    loop.tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "SPLIT");
}

TEST_F(VNServerTcp, TwoFramesInOneSegmentArriveOnConsecutiveFrames) {
    auto server = makeServer();
    connect(*server);
    peer.send(TcpPeer::frame(R"({"_URI":"A","param":{}})") +
              TcpPeer::frame(R"({"_URI":"B","param":{}})"));
    // Both frames are already waiting, yet one tick hands over only one message. A burst of ten
    // messages therefore takes ten frames to reach the handlers.
    loop.tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "A");
    loop.tick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].command, "B");
}

TEST_F(VNServerTcp, AFrameLargerThanTheSocketBufferCompletes) {
    auto server = makeServer();
    connect(*server);
    const std::string text =
        R"({"_URI":"BIG","param":{"b":")" + std::string(3 << 20, 'b') + R"("}})";
    peer.sendFrame(text);
    int frames = 0;
    // The comma expression counts how often the condition is checked while the 3 MiB body, well
    // below the 16 MiB limit, comes in piece by piece.
    ASSERT_TRUE(pumpUntil([&] { return ++frames, !seen.empty(); }));
    EXPECT_GT(frames, 2);  // collected across frames
    EXPECT_EQ(seen[0].command, "BIG");
    EXPECT_EQ(seen[0].root, text);
}

TEST_F(VNServerTcp, CompressesThenEncryptsAndReadsInReverse) {
    const std::string key = "a transport key longer than sixteen";
    auto server = makeServer(VNServer::VNWebType::NONE, true, true, key);
    connect(*server);
    const CryptoUtils crypto(key);

    server->logout();
    ASSERT_TRUE(pumpUntil([&] { return peer.frames().size() == 1; }));
    // The sender compresses first and encrypts last, so the peer has to decrypt first and
    // decompress after that.
    auto zipped = crypto.Decrypt(peer.frames()[0]);
    ASSERT_TRUE(zipped.ok());
    auto plain = GZipUtils::UnZip(*zipped);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(*plain, R"({"_URI":"_logout","PARAM":{}})");

    const std::string message = R"({"_URI":"PROFILE_EVENT","param":{"name":"Asha"}})";
    deliver(*crypto.Encrypt(*GZipUtils::zip(message)));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "PROFILE_EVENT");
    // The root text is the plain message after both layers are off, not the text that travelled
    // over the wire.
    EXPECT_EQ(seen[0].root, message);

    // The layers in the wrong order do not decode: dropped.
    deliver(*GZipUtils::zip(*crypto.Encrypt(message)));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(server->isConnected());
}

TEST_F(VNServerTcp, UndecodableTextIsDroppedAndTheLinkStays) {
    std::vector<std::string> lines;
    platform::Log::setEnabled(true);
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view text) { lines.emplace_back(text); });
    auto server = makeServer(VNServer::VNWebType::NONE, true, false, "");
    connect(*server);
    // The first text fails in the base64 step, the second decompresses but is not JSON, and the
    // third is well-formed. Its arrival shows that the two failures left link and reader in order.
    deliver("not base64 at all");
    deliver(*GZipUtils::zip("{ not json"));
    deliver(*GZipUtils::zip(R"({"_URI":"OK","param":{}})"));
    // The sink holds a reference to the local lines, so it is taken out before the test ends; a
    // later log call would otherwise write into a destroyed vector.
    platform::Log::setSink({});
    platform::Log::setEnabled(false);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "OK");
    EXPECT_TRUE(server->isConnected());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Unzip Exception:", 0), 0u) << lines[0];
}

TEST_F(VNServerTcp, ConnectWhileConnectedChangesNothing) {
    auto server = makeServer();
    connect(*server);
    const platform::io::TcpSocket* socket = server->socket();
    const std::string bytes = TcpPeer::frame(R"({"_URI":"KEPT","param":{}})");
    // Six bytes are the header and two bytes of body. If the second Connect reset the reader or
    // opened a new socket, the remaining bytes would no longer complete the message.
    peer.send(bytes.substr(0, 6));
    loop.tick();
    ASSERT_FALSE(server->frameReader().isHead());

    server->Connect("127.0.0.1", peer.port());
    EXPECT_EQ(server->socket(), socket);
    EXPECT_FALSE(server->frameReader().isHead());
    peer.send(bytes.substr(6));
    loop.tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "KEPT");
    EXPECT_EQ(peer.accepted(), 1u);
}

TEST_F(VNServerTcp, RequestsWhileDisconnectedAreDroppedSilently) {
    auto server = makeServer();
    server->logout();
    server->sendRequest("X", VNObject());
    loop.advanceFrames(5);
    EXPECT_FALSE(server->isConnected());
    EXPECT_TRUE(seen.empty());

    // Connecting after the early requests and still finding no frames at the end shows that they
    // were dropped, not saved for later.
    connect(*server);
    server->disconnect();
    server->logout();
    loop.tick();
    peer.poll();
    EXPECT_TRUE(peer.frames().empty());
}

TEST_F(VNServerTcp, UnusableHostFailsAtOnceWithTheFailureText) {
    auto server = makeServer();
    server->Connect("not a host!", 7933);
    // The event is raised inside Connect, before any tick, so handlers have to be in place before
    // the call. The message is the text of the failure itself, where a link lost later says
    // "Connection Lost".
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].slot, "CONNECTION_LOST");
    EXPECT_EQ(seen[0].command, "_connection_lost");
    EXPECT_EQ(seen[0].data, R"({"MESSAGE":"Invalid host name"})");
    EXPECT_EQ(server->socket(), nullptr);
    loop.advanceFrames(3);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(VNServerTcp, AConnectThatFindsNoServerReportsConnectionLost) {
    std::uint16_t closedPort = 0;
    {
        // The peer lives just long enough to be given a free port. Once it is gone nothing listens
        // there, and the connect is refused.
        TcpPeer gone;
        closedPort = gone.port();
    }
    auto server = makeServer();
    server->Connect("127.0.0.1", closedPort);
    // Unlike an unusable host, a refused connect is reported by a later frame and not from within
    // Connect.
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(pumpUntilSeen(1));
    EXPECT_EQ(seen[0].slot, "CONNECTION_LOST");
    EXPECT_EQ(seen[0].command, "_connection_lost");
    EXPECT_EQ(seen[0].data, R"({"MESSAGE":"Connection Lost"})");
    loop.advanceFrames(3);
    EXPECT_EQ(seen.size(), 1u);
}

// A server that never answers the connect (the listener's queue is full)
// ends the attempt after the connect timeout, in frame time, the way a
// refused connect ends at once.
TEST_F(VNServerTcp, AConnectThatNeverCompletesIsLostAfterTheConnectTimeout) {
    testpeer::HangingListener listener;
    auto server = makeServer();
    server->setConnectTimeout(3s);
    server->Connect("127.0.0.1", listener.port());
    loop.advance(2.5s);
    EXPECT_TRUE(seen.empty());
    ASSERT_NE(server->socket(), nullptr);
    EXPECT_TRUE(server->socket()->connecting());

    // This brings the total to exactly 3 s, so the timeout counts as reached at its limit and not
    // only beyond it. Because it runs in frame time, the test does not have to wait for real
    // seconds.
    loop.advance(0.5s);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].slot, "CONNECTION_LOST");
    EXPECT_EQ(seen[0].command, "_connection_lost");
    EXPECT_EQ(seen[0].data, R"({"MESSAGE":"Connection Lost"})");
    EXPECT_FALSE(server->isConnected());
    loop.advanceFrames(3);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(VNServerTcp, ReachesIpv4AndIpv6HostsByAddressAndName) {
    struct Case {
        const char* listen;
        const char* host;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"127.0.0.1", "localhost"},
        {"::1", "::1"},
        {"::1", "[::1]"},
    };
    for (const Case& c : cases) {
        TcpPeer local(c.listen);
        // Created after local and so destroyed before it, because the callback refers to that
        // peer.
        auto poll =
            loop.on(platform::FramePhase::Input, [&](const platform::Time&) { local.poll(); });
        auto server = makeServer();
        server->Connect(c.host, local.port());
        EXPECT_TRUE(pumpUntil([&] { return server->isConnected() && local.hasClient(); }))
            << c.listen << " via " << c.host;
        server->logout();
        EXPECT_TRUE(pumpUntil([&] { return local.frames().size() == 1; })) << c.host;
    }
}

TEST_F(VNServerTcp, PeerClosingRaisesConnectionLostOnce) {
    auto server = makeServer();
    connect(*server);
    peer.closeClient();
    ASSERT_TRUE(pumpUntilSeen(1));
    EXPECT_EQ(seen[0].command, "_connection_lost");
    EXPECT_EQ(seen[0].data, R"({"MESSAGE":"Connection Lost"})");
    EXPECT_FALSE(server->isConnected());
    // The extra frames show that the vanished link is reported once and not again on each later
    // frame.
    loop.advanceFrames(5);
    EXPECT_EQ(seen.size(), 1u);
}

// A header announcing a negative length or more than 16 MiB is a broken
// stream: the link is dropped and reported by the link-drop rule.
TEST_F(VNServerTcp, AnImpossibleLengthDropsTheLink) {
    // As signed big-endian numbers these are -16, 16777217 (one above 16 MiB) and the largest
    // 32-bit value.
    for (const char* header : {"\xFF\xFF\xFF\xF0", "\x01\x00\x00\x01", "\x7F\xFF\xFF\xFF"}) {
        seen.clear();
        auto server = makeServer();
        connect(*server);
        // The explicit length keeps all four bytes; the second header contains zero bytes and
        // would otherwise be cut to its first byte.
        peer.send(std::string(header, 4) + "whatever follows");
        ASSERT_TRUE(pumpUntilSeen(1));
        EXPECT_EQ(seen[0].command, "_connection_lost");
        EXPECT_EQ(seen[0].data, R"({"MESSAGE":"Connection Lost"})");
        EXPECT_FALSE(server->isConnected());
        // The same peer serves the next round, whose connect would take the old client for the new
        // one if the peer had not yet noticed the drop.
        ASSERT_TRUE(pumpUntil([&] { return !peer.hasClient(); }));
    }
}

TEST_F(VNServerTcp, ConnectionLostMessageOverTcpRaisesTwice) {
    auto server = makeServer();
    connect(*server);
    deliver(R"({"_URI":"_connection_lost","param":{"MESSAGE":"kicked"}})");
    // The message itself raises the first event, with the text of the peer, and closes the link.
    // On the next frame the link-drop rule finds the link gone and raises the second with the
    // fixed text, so a handler has to cope with two calls.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, R"({"MESSAGE":"kicked"})");
    EXPECT_FALSE(server->isConnected());
    loop.tick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].command, "_connection_lost");
    EXPECT_EQ(seen[1].data, R"({"MESSAGE":"Connection Lost"})");
    loop.advanceFrames(5);
    EXPECT_EQ(seen.size(), 2u);
}

// Plays the server's side of the ping exchange. The peer answers nothing by itself, so a test has
// to deliver each pong; pings go out with PARAM, pongs come in with param.
class VNServerPing : public VNServerTcp {
  protected:
    static constexpr const char* kPong = R"({"_URI":"_ping_pong","param":{}})";
    static constexpr const char* kPing = R"({"_URI":"_ping_pong","PARAM":{}})";

    // Counts over the whole life of the peer, so the number goes on after a reconnect: the second
    // connection's first ping makes it 2.
    std::size_t pingsSent() const {
        std::size_t n = 0;
        for (const auto& f : peer.frames()) n += f == kPing ? 1 : 0;
        return n;
    }
};

TEST_F(VNServerPing, PingsEveryIntervalAndDeclaresLossOnTheSecondTickWithoutPong) {
    auto server = makeServer();
    server->enablePingPong(true, 7, 10);
    connect(*server);

    loop.advance(6.5s);
    peer.poll();
    EXPECT_EQ(pingsSent(), 0u);
    loop.advance(0.5s);
    ASSERT_TRUE(pumpUntil([&] { return pingsSent() == 1; }));
    EXPECT_TRUE(seen.empty());

    // At 14 s the second tick finds the first ping unanswered and declares the loss instead of
    // sending another, so the count stays at 1. This event uses the CONNECTION_LOST slot but
    // carries the command _connection and empty data, so a handler that goes by the command sees a
    // difference.
    loop.advance(7s);
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].slot, "CONNECTION_LOST");
    EXPECT_EQ(seen[0].command, "_connection");
    EXPECT_EQ(seen[0].data, "{}");
    EXPECT_FALSE(server->isConnected());
    // The link-drop rule reports the vanished link on the next frame.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].command, "_connection_lost");
    EXPECT_EQ(pingsSent(), 1u);

    // After a reconnect the next tick pings again: the flag was reset.
    ASSERT_TRUE(pumpUntil([&] { return !peer.hasClient(); }));
    connect(*server);
    loop.advance(7s);
    ASSERT_TRUE(pumpUntil([&] { return pingsSent() == 2; }));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(VNServerPing, PongsKeepTheLinkAndConnectionMessageCountsAsPong) {
    auto server = makeServer();
    server->enablePingPong(true, 7, 10);
    connect(*server);
    for (int tick = 1; tick <= 3; ++tick) {
        loop.advance(7s);
        ASSERT_TRUE(pumpUntil([&] { return pingsSent() == static_cast<std::size_t>(tick); }));
        // The second round answers with a _connection message instead of a pong. If that did not
        // clear the pending ping, the next tick would declare the link lost.
        deliver(tick == 2 ? R"({"_URI":"_connection","param":{}})" : kPong);
    }
    loop.advance(7s);
    ASSERT_TRUE(pumpUntil([&] { return pingsSent() == 4; }));
    EXPECT_TRUE(server->isConnected());
    // The _connection message raises an event of its own, so seen is not empty here and only the
    // loss slot is ruled out.
    for (const Seen& s : seen) EXPECT_NE(s.slot, "CONNECTION_LOST");
}

TEST_F(VNServerPing, WithoutAPingHandlerPongsAreIgnored) {
    auto server = makeServer();
    server->addEvent(VNEvent::PING_PONG, nullptr);
    server->enablePingPong(true, 7, 10);
    connect(*server);
    loop.advance(7s);
    ASSERT_TRUE(pumpUntil([&] { return pingsSent() == 1; }));
    // With the slot empty this pong does not clear the pending ping, so the next tick declares the
    // loss although the peer has answered. Whoever enables pings also needs a handler in
    // PING_PONG.
    deliver(kPong);
    loop.advance(7s);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].command, "_connection");
}

TEST_F(VNServerPing, DisabledPingSendsNothing) {
    auto server = makeServer();
    server->enablePingPong(false, 7, 10);
    connect(*server);
    // Thirty seconds would cover four ticks of 7 s if pings were on, enough for both a ping and a
    // declared loss.
    loop.advance(30s);
    peer.poll();
    EXPECT_EQ(pingsSent(), 0u);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(server->isConnected());
}

TEST_F(VNServerPing, LagIsTheIntegerMeanOfTheLastSamples) {
    struct Case {
        std::vector<double> elapsedMs;  // pong time minus ping time
        std::vector<std::int32_t> kept;
        std::int32_t lag;
    };
    // A time of zero or less is replaced by the 7000 ms interval minus that time: -40 gives 7040
    // and 0 gives 7000. The mean is cut to an integer, so 304 / 3 gives 101. Ten samples are kept,
    // so in the last row the 5000 drops out and 110 / 10 gives 11.
    const Case cases[] = {
        {{-40}, {7040}, 7040},
        {{0}, {7000}, 7000},
        {{100, 101, 102}, {100, 101, 102}, 101},
        {{100, 101, 103}, {100, 101, 103}, 101},
        {{5000, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20},
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 20},
         11},
    };
    for (const Case& c : cases) {
        seen.clear();
        auto server = makeServer();
        server->enablePingPong(true, 7, 10);
        connect(*server);
        // Advancing the loop does not move this clock, so the ping sent below is stamped with
        // exactly this time.
        const double pingTime = nowMs;
        loop.advance(7s);
        ASSERT_TRUE(pumpUntil([&] { return pingsSent() >= 1; }));
        for (double elapsed : c.elapsedMs) {
            // Each pong is measured from the latest ping, even when several follow the same one.
            // That lets a row produce up to eleven samples from a single ping.
            nowMs = pingTime + elapsed;
            deliver(kPong);
        }
        ASSERT_EQ(seen.size(), c.elapsedMs.size());
        EXPECT_EQ(seen.back().slot, "PING_PONG");
        EXPECT_EQ(seen.back().data, R"({"lagValue":)" + std::to_string(c.lag) + "}");
        EXPECT_EQ(
            std::vector<std::int32_t>(server->lagSamples().begin(), server->lagSamples().end()),
            c.kept);
        // Puts the clock back so that the next row starts from the same time. The server is then
        // destroyed and the peer given time to notice, or the next connect would mistake the old
        // client for the new one.
        nowMs = pingTime;
        server.reset();
        ASSERT_TRUE(pumpUntil([&] { return !peer.hasClient(); }));
    }
}

}  // namespace
}  // namespace VNT::test
