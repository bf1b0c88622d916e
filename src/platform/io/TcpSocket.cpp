/*
 * Runs one outgoing TCP connection by polling an Asio `io_context` on the caller's thread.
 * `connect` checks the host text, then dials an address literal at once or gives a name to a
 * detached `Lookup` thread; `poll` collects the lookup's result and runs the connect and write
 * handlers. The state goes from Idle through Resolving (names only) and Connecting to Connected,
 * and a connection that fails, times out or is closed ends in `Impl::fail`. Reads use no handler:
 * they go straight to the non-blocking socket. Only the `Lookup` is shared between threads, under
 * its mutex.
 */
#include "platform/io/TcpSocket.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/write.hpp>

namespace platform::io {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Colons and percent signs are let through for IPv6 literals, which may carry a zone.
bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == ':' || c == '%';
}

// IPv4 addresses become IPv4-mapped IPv6 addresses for the dual-mode socket.
asio::ip::address_v6 toV6(const asio::ip::address& address) {
    if (address.is_v6()) return address.to_v6();
    return asio::ip::make_address_v6(asio::ip::v4_mapped, address.to_v4());
}

// A host-name lookup on a thread of its own. getaddrinfo can block for
// seconds; the socket only polls `done`, and may be destroyed (or the whole
// connection abandoned) while the lookup still runs: the thread owns its
// share of the job and finishes alone.
struct Lookup {
    std::mutex mutex;
    bool done = false;
    std::string error;
    std::vector<tcp::endpoint> endpoints;

    static std::shared_ptr<Lookup> start(std::string host, std::string port) {
        auto lookup = std::make_shared<Lookup>();
        std::thread([lookup, host = std::move(host), port = std::move(port)] {
            asio::io_context io;
            tcp::resolver resolver(io);
            error_code ec;
            const auto results = resolver.resolve(host, port, tcp::resolver::numeric_service, ec);
            // Locked only after the blocking call: `checkLookup` takes the same mutex on the
            // polling thread and would otherwise stall for the whole lookup.
            std::lock_guard lock(lookup->mutex);
            if (ec) {
                lookup->error = ec.message();
            } else {
                for (const auto& entry : results) {
                    lookup->endpoints.emplace_back(toV6(entry.endpoint().address()),
                                                   entry.endpoint().port());
                }
            }
            lookup->done = true;
        }).detach();
        return lookup;
    }
};

}  // namespace

struct TcpSocket::Impl {
    enum class State { Idle, Resolving, Connecting, Connected, Closed };

    explicit Impl(Options options) : options(options) {}

    Options options;
    Seconds connectTime{0};  // spent in the attempt so far
    // Declared before `socket`, which is built on it and has to be destroyed first.
    asio::io_context io;
    tcp::socket socket{io};
    std::shared_ptr<Lookup> lookup;  // while resolving
    State state = State::Idle;
    std::string error;
    std::vector<tcp::endpoint> endpoints;
    std::size_t nextEndpoint = 0;
    std::deque<std::string> writes;  // the front one is being written
    // Counts the front frame in full until its write completes: with frames of 300 and 200 bytes
    // queued it is 500, then 200 once the first is out.
    std::size_t writeBytes = 0;
    bool writing = false;
    int pendingOps = 0;  // started and not yet completed: poll has work

    void fail(std::string why) {
        // The first text wins, so a caller that wants its own reason reported clears `error`
        // beforehand, as `poll` does for the timeout.
        if (error.empty()) error = std::move(why);
        state = State::Closed;
        error_code ignored;
        lookup.reset();
        // Closing cancels the operations in progress. Their handlers still run in a later `poll`,
        // see the Closed state and only tidy up.
        socket.close(ignored);
        writeBytes = 0;
        // A write in progress still refers to its buffer until its handler
        // has run; the handler drops the queue then.
        if (!writing) writes.clear();
    }

    void checkLookup() {
        // A second share keeps the mutex alive while it is locked: the thread may be gone already,
        // and `lookup.reset()` would then free the job.
        std::shared_ptr<Lookup> job = lookup;
        std::unique_lock lock(job->mutex);
        if (!job->done) return;
        lookup.reset();
        if (!job->error.empty()) return fail(job->error);
        endpoints = std::move(job->endpoints);
        lock.unlock();
        tryNextEndpoint();
    }

    // Dials one address; `onConnected` calls it again after a failure, so the list is walked in
    // order. Once it is used up, the error of the last address tried is reported, or the general
    // text if the lookup gave no address.
    void tryNextEndpoint() {
        if (nextEndpoint >= endpoints.size()) {
            return fail(error.empty() ? "No address of the host could be reached" : error);
        }
        const tcp::endpoint endpoint = endpoints[nextEndpoint++];
        state = State::Connecting;
        error_code ec;
        // The socket of the previous address may still be open and could not be opened again. The
        // result is not needed, as `open` sets `ec` anew.
        socket.close(ec);
        socket.open(tcp::v6(), ec);
        if (!ec) socket.set_option(asio::ip::v6_only(false), ec);
        if (ec) return fail(ec.message());
        ++pendingOps;
        socket.async_connect(endpoint, [this](const error_code& result) { onConnected(result); });
    }

    void onConnected(const error_code& ec) {
        --pendingOps;
        // The attempt was ended by a timeout or `close` while this handler was on its way.
        if (state != State::Connecting) return;
        if (ec) {
            error = ec.message();
            return tryNextEndpoint();
        }
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // `read` calls `read_some` directly and would block the frame without this.
        socket.non_blocking(true, ignored);
        error.clear();
        state = State::Connected;
    }

    void startWrite() {
        writing = true;
        ++pendingOps;
        // The buffer refers to the front string without copying it. A deque leaves that string in
        // place while `write` appends others behind it.
        asio::async_write(socket, asio::buffer(writes.front()),
                          [this](const error_code& ec, std::size_t) { onWritten(ec); });
    }

    void onWritten(const error_code& ec) {
        --pendingOps;
        writing = false;
        if (state != State::Connected) {
            writes.clear();
            return;
        }
        if (ec) return fail(ec.message());
        writeBytes -= writes.front().size();
        writes.pop_front();
        if (!writes.empty()) startWrite();
    }
};

TcpSocket::TcpSocket() : TcpSocket(Options{}) {}

TcpSocket::TcpSocket(Options options) : impl_(std::make_unique<Impl>(options)) {}

// Defined here, where `Impl` is complete. Handlers still waiting are destroyed with `io` without
// being run.
TcpSocket::~TcpSocket() = default;

Status TcpSocket::connect(std::string_view host, int port) {
    Impl& s = *impl_;
    if (s.state != Impl::State::Idle) return Error{"The socket was already used"};
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty()) return Error{"The host name is empty"};
    if (host.size() > 253 || !std::all_of(host.begin(), host.end(), isHostChar)) {
        return Error{"Invalid host name"};
    }
    if (port <= 0 || port > 65535) return Error{"Port out of range: " + std::to_string(port)};

    error_code ec;
    const std::string hostText(host);
    const asio::ip::address address = asio::ip::make_address(hostText, ec);
    if (!ec) {
        s.endpoints.emplace_back(toV6(address), static_cast<unsigned short>(port));
        s.tryNextEndpoint();
        // Opening the socket can fail at once, which `tryNextEndpoint` shows only through the
        // state.
        if (s.state == Impl::State::Closed) return Error{s.error};
        return success();
    }
    s.state = Impl::State::Resolving;
    s.lookup = Lookup::start(hostText, std::to_string(port));
    return success();
}

void TcpSocket::poll(Seconds elapsed) {
    Impl& s = *impl_;
    // Goes first, so that a connect it starts already gets a turn in the `io.poll` below.
    if (s.lookup) s.checkLookup();
    if (s.pendingOps > 0) {
        // A context that ran out of work counts as stopped and would run nothing until restarted.
        s.io.restart();
        s.io.poll();
    }
    // Checked after the completions: a connect that completed by now counts.
    if (!connecting()) return;
    // Adds up over the lookup and all addresses. With a timeout of 10 s and polls 0.25 s apart,
    // the fortieth poll ends the attempt.
    s.connectTime += elapsed;
    if (s.connectTime >= s.options.connectTimeout) {
        // Not the failure of an earlier address: the time is what ran out.
        s.error.clear();
        s.fail("Connection timed out");
    }
}

bool TcpSocket::connecting() const {
    return impl_->state == Impl::State::Resolving || impl_->state == Impl::State::Connecting;
}

bool TcpSocket::connected() const {
    return impl_->state == Impl::State::Connected;
}

const std::string& TcpSocket::lastError() const {
    return impl_->error;
}

// Zero means either that nothing has arrived or that the connection has ended; `connected()` tells
// the two apart.
std::size_t TcpSocket::read(std::span<std::uint8_t> into) {
    Impl& s = *impl_;
    if (s.state != Impl::State::Connected || into.empty()) return 0;
    error_code ec;
    const std::size_t n = s.socket.read_some(asio::buffer(into.data(), into.size()), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return 0;
    if (ec == asio::error::eof) {
        s.fail("Connection closed by the peer");
        return 0;
    }
    if (ec) {
        s.fail(ec.message());
        return 0;
    }
    return n;
}

void TcpSocket::write(std::string bytes) {
    Impl& s = *impl_;
    if (s.state != Impl::State::Connected || bytes.empty()) return;
    s.writeBytes += bytes.size();
    s.writes.push_back(std::move(bytes));
    // A size of one means the queue was empty and no write is running. Otherwise `onWritten` gets
    // to this frame in its turn.
    if (s.writes.size() == 1) s.startWrite();
}

std::size_t TcpSocket::pendingWriteBytes() const {
    return impl_->writeBytes;
}

void TcpSocket::close() {
    Impl& s = *impl_;
    if (s.state == Impl::State::Closed) return;
    // Closing an unused socket is no failure and leaves no error text, but the object still cannot
    // connect afterwards.
    const bool wasIdle = s.state == Impl::State::Idle;
    s.fail("Closed");
    if (wasIdle) s.error.clear();
}

}  // namespace platform::io
