#include "platform/io/TcpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/io/HangingListener.h"

namespace platform::io {
namespace {

using namespace std::chrono_literals;

constexpr Seconds kFrame{0.5};

// Polls without letting frame time pass until the attempt has ended, with a
// real-time watchdog; false when the watchdog ran out first.
bool pollUntilSettled(TcpSocket& socket) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (socket.connecting()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        socket.poll(Seconds(0));
    }
    return true;
}

TEST(TcpSocketConnectTimeout, AConnectThatNeverCompletesEndsAfterTheTimeout) {
    struct Case {
        TcpSocket::Options options;
        int framesBefore;  // of kFrame: the last ones still connecting
    };
    const Case cases[] = {{TcpSocket::Options{}, 19}, {TcpSocket::Options{1.5s}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.connectTimeout.count());
        testpeer::HangingListener listener;
        TcpSocket socket(c.options);
        ASSERT_TRUE(socket.connect("127.0.0.1", listener.port()).ok());
        for (int frame = 0; frame < c.framesBefore; ++frame) socket.poll(kFrame);
        ASSERT_TRUE(socket.connecting())
            << "the listener's full queue did not hold the connect: " << socket.lastError();

        socket.poll(kFrame);
        EXPECT_FALSE(socket.connecting());
        EXPECT_FALSE(socket.connected());
        EXPECT_EQ(socket.lastError(), "Connection timed out");
        // The abandoned connect's completion changes nothing, and the socket
        // stays unusable like any failed one.
        socket.poll(kFrame);
        socket.write("dropped");
        EXPECT_FALSE(socket.connected());
        EXPECT_EQ(socket.pendingWriteBytes(), 0u);
        EXPECT_EQ(socket.lastError(), "Connection timed out");
    }
}

TEST(TcpSocketConnectTimeout, OnlyTheAttemptIsTimed) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const std::uint16_t port = acceptor.local_endpoint().port();

    // A link that connected in time is never ended by the timeout later.
    TcpSocket connected(TcpSocket::Options{2s});
    ASSERT_TRUE(connected.connect("127.0.0.1", port).ok());
    ASSERT_TRUE(pollUntilSettled(connected));
    ASSERT_TRUE(connected.connected()) << connected.lastError();
    for (int frame = 0; frame < 10; ++frame) connected.poll(kFrame);
    EXPECT_TRUE(connected.connected());
    EXPECT_EQ(connected.lastError(), "");

    // A refused connect still ends at once, with its own reason.
    acceptor.close();
    TcpSocket refused(TcpSocket::Options{2s});
    ASSERT_TRUE(refused.connect("127.0.0.1", port).ok());
    ASSERT_TRUE(pollUntilSettled(refused));
    EXPECT_FALSE(refused.connected());
    EXPECT_EQ(refused.lastError(), "Connection refused");
}

}  // namespace
}  // namespace platform::io
