#pragma once
// One client connection of the game server on Boost.Asio: reads frames
// (4-byte big-endian length, then the payload), writes queued frames in
// order, and enforces the per-connection limits.
//
// Reading waits until the socket is readable and then takes what is there
// through the server's one scratch buffer, so an idle connection holds no
// read buffer, and a frame's bytes are kept only as they arrive: a header
// announcing a large frame costs nothing until its bytes come. A frame
// announcing a negative length or one above the limit (much lower before a
// sign-in), a frame that has not arrived whole `frameTimeout` after its
// first byte, a connection that sends nothing for `guestIdleTimeout` before
// a sign-in, a flood beyond the message rate, or a client that does not
// read its messages closes this connection only.
//
// It knows nothing of the protocol: payloads go to the `ConnectionHost`.
// All calls happen on the server's I/O thread.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "platform/core/Time.h"

namespace server::game {

using ConnectionId = std::uint64_t;

struct ConnectionLimits {
    std::uint32_t maxFrameBytes = 1024 * 1024;  // once signed in
    std::uint32_t guestFrameBytes = 16 * 1024;  // before a sign-in
    double messagesPerSecond = 30;              // sustained
    double burst = 60;                          // at once
    std::size_t maxQueuedBytes = 8 * 1024 * 1024;
    std::chrono::milliseconds frameTimeout{30000};      // from a frame's first byte to its last
    std::chrono::milliseconds guestIdleTimeout{60000};  // no frame before a sign-in
    int maxPerAddress = 50;                             // connections (the server counts)
};

class ConnectionHost {
  public:
    virtual ~ConnectionHost() = default;
    virtual void onPayload(ConnectionId id, std::string payload) = 0;
    // Called once, whoever closed.
    virtual void onClosed(ConnectionId id) = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // `scratch` is the server's read buffer, shared by every connection;
    // `address` where the connection comes from (see PeerAddress.h).
    Connection(boost::asio::ip::tcp::socket socket, ConnectionId id, ConnectionHost& host,
               const ConnectionLimits& limits, const platform::Clock& clock,
               std::span<std::uint8_t> scratch, std::string address);

    ConnectionId id() const { return id_; }
    const std::string& address() const { return address_; }
    void start();
    // `frame` is header and payload together; one frame may be shared by
    // several connections.
    void send(std::shared_ptr<const std::string> frame);
    void close();
    bool open() const { return open_; }

    // A signed-in connection may send frames up to `maxFrameBytes` and stay
    // quiet as long as it likes.
    void setSignedIn(bool signedIn) { signedIn_ = signedIn; }
    bool signedIn() const { return signedIn_; }
    // Why the connection is to close for a frame or a silence that has
    // lasted too long (see above) at `now`; none when it is not.
    const char* overdue(platform::Seconds now) const;
    // What the frame being read holds in memory now.
    std::size_t bufferedBytes() const { return partial_.capacity(); }

  private:
    void waitForData();
    void readAvailable();
    // The bytes that came; false once the connection is closed.
    bool take(const std::uint8_t* data, std::size_t size);
    bool deliver(std::string payload);
    std::uint32_t frameLimit() const;
    bool lengthAllowed(std::int64_t length);
    void writeNext();
    bool withinRate();

    boost::asio::ip::tcp::socket socket_;
    ConnectionId id_;
    ConnectionHost& host_;
    const ConnectionLimits& limits_;
    const platform::Clock& clock_;
    std::span<std::uint8_t> scratch_;
    std::string address_;
    bool signedIn_ = false;

    std::string partial_;         // the frame being read: its header and the body so far
    std::uint32_t expected_ = 0;  // its length, once the header is in
    std::optional<platform::Seconds> frameStart_;  // when its first byte came
    platform::Seconds lastFrame_;                  // when the last whole frame came

    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t inFlight_ = 0;  // frames of queue_ being written now
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool open_ = true;     // reading and sending
    bool closed_ = false;  // closed and reported
    double tokens_;
    std::chrono::steady_clock::time_point lastRefill_;
};

}  // namespace server::game
