#pragma once
// One client connection of the game server on Boost.Asio: reads frames
// (4-byte big-endian length, then the payload), writes queued frames in
// order, and enforces the per-connection limits. A frame announcing a
// negative or oversized length, a flood beyond the message rate, or a
// client that does not read its messages closes this connection only.
//
// It knows nothing of the protocol: payloads go to the `ConnectionHost`.
// All calls happen on the server's I/O thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

namespace server::game {

using ConnectionId = std::uint64_t;

struct ConnectionLimits {
    std::uint32_t maxFrameBytes = 1024 * 1024;
    double messagesPerSecond = 30;  // sustained
    double burst = 60;              // at once
    std::size_t maxQueuedBytes = 8 * 1024 * 1024;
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
    Connection(boost::asio::ip::tcp::socket socket, ConnectionId id, ConnectionHost& host,
               const ConnectionLimits& limits);

    ConnectionId id() const { return id_; }
    void start();
    // `frame` is header and payload together; one frame may be shared by
    // several connections.
    void send(std::shared_ptr<const std::string> frame);
    void close();
    bool open() const { return open_; }

  private:
    void readHeader();
    void readBody(std::uint32_t length);
    void writeNext();
    bool withinRate();

    boost::asio::ip::tcp::socket socket_;
    ConnectionId id_;
    ConnectionHost& host_;
    const ConnectionLimits& limits_;
    std::array<std::uint8_t, 4> header_{};
    std::string body_;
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
