#pragma once
// A game-server connection over WebSocket (RFC 6455), as the app's
// WebSocket transport speaks it: each text (or binary) message carries one
// payload of the frame codec, without the 4-byte length header of TCP;
// replies go out as text messages.
//
// The upgrade request is read first (at most 8 KiB of headers); only then
// does the connection carry payloads, and the host hears of it through
// `onUpgraded`, with the address a proxy in front named. Messages are held
// as their parts arrive, and the limits of `Connection` apply to messages as
// they do to TCP frames: a message above the frame limit (much lower before
// a sign-in) is refused by the WebSocket layer with close code 1009 and
// closes this connection only, as does a malformed frame (with 1002) and a
// message that has not arrived whole `frameTimeout` after its first part
// (the upgrade request counts as the first). Once open, the server pings a
// client that has been silent for a minute and closes the connection when
// two minutes pass without a byte (a peer that vanished without a word).
//
// Boost.Beast stays in the .cpp. I/O thread only.

#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "server/game/Connection.h"

namespace server::game {

class WsConnection final : public Connection {
  public:
    WsConnection(boost::asio::ip::tcp::socket socket, ConnectionId id, ConnectionHost& host,
                 const ConnectionLimits& limits, const platform::Clock& clock, std::string address);
    ~WsConnection() override;

    void start() override;
    void send(std::shared_ptr<const std::string> frame) override;
    void close() override;
    std::size_t bufferedBytes() const override;

    struct Stream;  // the Beast parts, defined with the implementation

  private:
    void closeLater() override;
    void frameLimitChanged() override;
    void upgrade();
    void readNext();
    void writeNext();

    std::unique_ptr<Stream> stream_;
    bool writing_ = false;
};

}  // namespace server::game
