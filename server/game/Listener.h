#pragma once
// The listening side of the game server: accepts connections and hands each
// on with the address it comes from (see PeerAddress.h), closing at once
// one that would pass the open connections allowed from its address (the
// `AddressCounts` shared by every listener). A connection from a trusted
// proxy is not counted here: it is counted once the proxy has said whose it
// is (see WsConnection).
//
// When the process is out of descriptors (or the system out of memory for
// sockets), accepting pauses, for 50 ms doubling up to 1 s while it lasts,
// instead of trying again at once: the failing accept would otherwise spin
// the thread that serves every connection. The connections already open go
// on meanwhile, and waiting clients stay in the listen queue until a
// descriptor is free. The pause is kept on the injected clock and ended by
// `resumeIfDue`, which the server's tick calls. I/O thread only, except
// `failures`.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/core/Result.h"
#include "platform/core/Time.h"
#include "server/game/AddressCounts.h"

namespace server::game {

class Listener {
  public:
    // `counted`: whether the connection counts for `address` (it does not
    // when it comes from a trusted proxy).
    using Accepted =
        std::function<void(boost::asio::ip::tcp::socket socket, std::string address, bool counted)>;

    Listener(boost::asio::io_context& io, const platform::Clock& clock, AddressCounts& counts,
             std::unordered_set<std::string> trustedProxies, Accepted accepted);

    platform::Status listen(const boost::asio::ip::tcp::endpoint& endpoint);
    std::uint16_t port() const;
    void start();
    void close();
    // Accepts again once a pause is over.
    void resumeIfDue();
    // Accepts that failed for want of descriptors or memory, from any thread.
    std::uint64_t failures() const { return failures_.load(); }

  private:
    void acceptNext();
    void take(boost::asio::ip::tcp::socket socket);
    void pause(const boost::system::error_code& ec);

    boost::asio::ip::tcp::acceptor acceptor_;
    const platform::Clock& clock_;
    AddressCounts& counts_;
    std::unordered_set<std::string> trustedProxies_;  // addresses as peerKey gives them
    Accepted accepted_;
    std::optional<platform::Seconds> pausedUntil_;
    std::chrono::milliseconds pause_{0};  // the last pause, doubled by the next
    bool closed_ = false;
    std::atomic<std::uint64_t> failures_{0};
};

}  // namespace server::game
