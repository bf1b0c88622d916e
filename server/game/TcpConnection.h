#pragma once
// A game-server connection over raw TCP: reads frames (4-byte big-endian
// length, then the payload) and writes queued frames in order, under the
// limits of `Connection`.
//
// Reading waits until the socket is readable and then takes what is there
// through the server's one scratch buffer, so an idle connection holds no
// read buffer, and a frame's bytes are kept only as they arrive: a header
// announcing a large frame costs nothing until its bytes come. A frame
// announcing a negative length or one above the limit closes this
// connection as soon as its header is in. I/O thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "server/game/Connection.h"

namespace server::game {

class TcpConnection final : public Connection {
  public:
    // `scratch` is the server's read buffer, shared by every connection;
    // `address` where the connection comes from (see PeerAddress.h).
    TcpConnection(boost::asio::ip::tcp::socket socket, ConnectionId id, ConnectionHost& host,
                  const ConnectionLimits& limits, const platform::Clock& clock,
                  std::span<std::uint8_t> scratch, std::string address);

    void start() override;
    void send(std::shared_ptr<const std::string> frame) override;
    void close() override;
    std::size_t bufferedBytes() const override { return partial_.capacity(); }

  private:
    void closeLater() override;
    // Each frame's header is checked against the limit of its time.
    void frameLimitChanged() override {}
    void waitForData();
    void readAvailable();
    // The bytes that came; false once the connection is closed.
    bool take(const std::uint8_t* data, std::size_t size);
    bool lengthAllowed(std::int64_t length);
    void writeNext();

    boost::asio::ip::tcp::socket socket_;
    std::span<std::uint8_t> scratch_;

    std::string partial_;         // the frame being read: its header and the body so far
    std::uint32_t expected_ = 0;  // its length, once the header is in

    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t inFlight_ = 0;  // frames of queue_ being written now
    bool writing_ = false;
};

}  // namespace server::game
