#pragma once
// One client connection of the game server, whatever carries it: raw TCP
// frames (`TcpConnection`) or WebSocket messages (`WsConnection`). This base
// holds what every transport enforces alike: the frame size allowed before
// and after a sign-in, the frame and guest timeouts, the message rate, and
// the bytes a client may leave unread.
//
// A connection knows nothing of the protocol: payloads go to the
// `ConnectionHost`. All calls happen on the server's I/O thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
    // A WebSocket connection finished its upgrade: from now on it carries
    // payloads. `forwardedFor` is the client's address as a proxy in front
    // named it (X-Forwarded-For), empty when none did.
    virtual void onUpgraded(ConnectionId id, std::string forwardedFor) = 0;
    // Called once, whoever closed.
    virtual void onClosed(ConnectionId id) = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionId id() const { return id_; }
    // Where the connection comes from (see PeerAddress.h).
    const std::string& address() const { return address_; }
    // The address counted for this connection from now on (a trusted
    // proxy's client).
    void setAddress(std::string address) { address_ = std::move(address); }
    virtual void start() = 0;
    // `frame` is the 4-byte header and the payload together; one frame may
    // be shared by several connections.
    virtual void send(std::shared_ptr<const std::string> frame) = 0;
    virtual void close() = 0;
    bool open() const { return open_; }

    // A signed-in connection may send frames up to `maxFrameBytes` and stay
    // quiet as long as it likes.
    void setSignedIn(bool signedIn) {
        signedIn_ = signedIn;
        frameLimitChanged();
    }
    bool signedIn() const { return signedIn_; }
    // Why the connection is to close for a frame or a silence that has
    // lasted too long (see above) at `now`; none when it is not.
    const char* overdue(platform::Seconds now) const;
    // What the frame being read holds in memory now.
    virtual std::size_t bufferedBytes() const = 0;

  protected:
    Connection(ConnectionId id, ConnectionHost& host, const ConnectionLimits& limits,
               const platform::Clock& clock, std::string address);

    // The largest frame allowed now.
    std::uint32_t frameLimit() const;
    // The first bytes of a frame came now.
    void frameStarted() {
        if (!frameStart_) frameStart_ = clock_.now();
    }
    // The frame being read (or the WebSocket upgrade) is whole.
    void frameEnded();
    // A whole payload came: hands it to the host unless it breaks the rate;
    // false once the connection is closed.
    bool deliver(std::string payload);
    // Counts `bytes` more queued for the client; false (and the connection
    // closes from the loop) when the client has left too much unread.
    bool queueMore(std::size_t bytes, const char* why = "client does not read");
    void sent(std::size_t bytes) { queuedBytes_ -= bytes; }
    // Marks the connection closed; true the first time only, when the caller
    // then closes its transport and calls `reportClosed`.
    bool markClosed();
    void reportClosed() { host_.onClosed(id_); }
    // `frameLimit()` has changed (for a transport that must be told).
    virtual void frameLimitChanged() = 0;
    // Closes from the event loop rather than from inside a call of the host.
    virtual void closeLater() = 0;

    ConnectionHost& host_;
    const ConnectionLimits& limits_;
    const platform::Clock& clock_;
    bool open_ = true;  // reading and sending

  private:
    bool withinRate();

    ConnectionId id_;
    std::string address_;
    bool signedIn_ = false;
    bool closed_ = false;                          // closed and reported
    std::optional<platform::Seconds> frameStart_;  // when the frame being read began
    platform::Seconds lastFrame_;                  // when the last whole frame came
    std::size_t queuedBytes_ = 0;
    double tokens_;
    std::chrono::steady_clock::time_point lastRefill_;
};

}  // namespace server::game
