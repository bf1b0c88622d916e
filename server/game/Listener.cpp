/*
 * Keeps one accept outstanding on the acceptor: `start` begins it and the handler of each accept
 * asks for the next, so the loop lives as long as it renews itself. A shortage of descriptors or
 * memory breaks that chain, and `resumeIfDue` picks it up again once the clock passes
 * `pausedUntil_`. An accepted socket goes through `take`, which either hands it on with its
 * address key or closes it. `listen` must succeed before `start`, and after `close` neither the
 * handler nor `resumeIfDue` renews the loop.
 */
#include "server/game/Listener.h"

#include <boost/asio/ip/v6_only.hpp>

#include "platform/core/Log.h"
#include "server/game/PeerAddress.h"

namespace server::game {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr std::chrono::milliseconds kFirstPause{50};
constexpr std::chrono::milliseconds kLongestPause{1000};

// Errors that say the process or the system has no room for another
// socket: trying again at once would fail the same way.
bool outOfRoom(const boost::system::error_code& ec) {
    return ec == asio::error::no_descriptors ||
           ec == boost::system::errc::too_many_files_open_in_system ||
           ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

}  // namespace

Listener::Listener(asio::io_context& io, const platform::Clock& clock, AddressCounts& counts,
                   std::unordered_set<std::string> trustedProxies, Accepted accepted)
    : acceptor_(io),
      clock_(clock),
      counts_(counts),
      trustedProxies_(std::move(trustedProxies)),
      accepted_(std::move(accepted)) {}

platform::Status Listener::listen(const tcp::endpoint& endpoint) {
    boost::system::error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    const auto address = endpoint.address();
    // Only the wildcard address is opened to IPv4 as well. This has to come before the bind, after
    // which the option can no longer be changed.
    if (!ec && address.is_v6() && address.to_v6().is_unspecified())
        acceptor_.set_option(asio::ip::v6_only(false), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return platform::Error{"cannot listen on port " + std::to_string(endpoint.port()) + ": " +
                               ec.message()};
    return platform::success();
}

std::uint16_t Listener::port() const {
    boost::system::error_code ec;
    // A failed query yields an empty endpoint, so the port is then 0.
    return acceptor_.local_endpoint(ec).port();
}

void Listener::start() {
    acceptNext();
}

void Listener::close() {
    closed_ = true;
    boost::system::error_code ec;
    acceptor_.close(ec);
}

void Listener::acceptNext() {
    acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
        // An accept may already have completed when `close` runs, with its handler still queued
        // and no error in it. `closed_` catches that case, which the aborted code alone would
        // miss.
        if (closed_ || ec == asio::error::operation_aborted) return;
        if (outOfRoom(ec)) {
            pause(ec);
            return;
        }
        // Any outcome but a shortage ends the doubling, so the next shortage starts at the first
        // pause again.
        pause_ = std::chrono::milliseconds(0);
        if (!ec) take(std::move(socket));
        // Other failures (a client that gave up in the queue) concern that
        // client alone.
        acceptNext();
    });
}

void Listener::take(tcp::socket socket) {
    boost::system::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    if (ec) return;  // gone before it was seen: closed with the socket
    std::string address = peerKey(peer.address());
    if (trustedProxies_.contains(address)) {
        accepted_(std::move(socket), std::move(address), false);
        return;
    }
    // A successful `take` claims a place for this address, and the `true` below tells the receiver
    // that the place is held. A refused socket never reaches `accepted_`.
    if (!counts_.take(address)) {
        platform::Log::warning("game server: too many connections from " + address);
        socket.close(ec);
        return;
    }
    accepted_(std::move(socket), std::move(address), true);
}

void Listener::pause(const boost::system::error_code& ec) {
    ++failures_;
    // From 0 the pauses run 50, 100, 200, 400, 800 and then 1000 ms, since 1600 is cut to the
    // longest.
    pause_ = std::min(kLongestPause, std::max(kFirstPause, pause_ * 2));
    pausedUntil_ = clock_.now() + std::chrono::duration_cast<platform::Seconds>(pause_);
    platform::Log::warning("game server: cannot accept (" + ec.message() + "), pausing " +
                           std::to_string(pause_.count()) + " ms");
}

void Listener::resumeIfDue() {
    // Without a pending pause an accept is already outstanding, and starting another here would
    // leave two loops running.
    if (!pausedUntil_ || closed_ || clock_.now() < *pausedUntil_) return;
    pausedUntil_.reset();
    acceptNext();
}

}  // namespace server::game
