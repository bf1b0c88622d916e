// The web server's one file that includes Beast: it is slow to compile.
#include "server/web/HttpsServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <optional>
#include <thread>

#include "platform/core/Log.h"

namespace server::web {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// TLS 1.2: forward secrecy and authenticated encryption only. TLS 1.3
// suites are all of that kind and stay as OpenSSL has them.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// After a refusal the rest of the request is read and dropped for this long,
// so that closing with unread bytes does not reset the connection before
// the client has read the reply.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 64 * 1024 * 1024;
// Connections a loop takes before the next loop gets any: a few loops stay
// awake for a few connections, more are spread evenly.
constexpr std::size_t kConnectionsBeforeSpreading = 4;
// While the listener cannot take connections (no descriptors left), it
// waits this long before it tries again instead of spinning.
constexpr auto kAcceptBackoff = std::chrono::milliseconds(100);

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

using SteadyClock = std::chrono::steady_clock;

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};

// What every connection shares, read-only while serving.
struct Shared {
    const HttpsServerSettings& settings;
    const HttpsServer::Handler& handler;
    const HttpsServer::Refusal& refusal;
    SSL_CTX* tls;
};

class Session;

// One I/O thread's event loop and the connections on it. Timeouts are
// deadlines that a sweep of the loop's connections checks a few times per
// timeout, which costs far less than a timer per read and write.
struct Loop {
    explicit Loop(std::chrono::milliseconds sweepEvery) : sweep(io), sweepEvery(sweepEvery) {}

    asio::io_context io{1};
    asio::steady_timer sweep;
    std::chrono::milliseconds sweepEvery;
    std::vector<std::weak_ptr<Session>> sessions;
    // Connections on this loop; counted by the acceptor, which runs on
    // another loop's thread.
    std::atomic<std::size_t> open{0};

    void startSweeping();
};

// One connection. TLS runs in OpenSSL straight on the non-blocking socket
// (a record is read from and written to the socket with no copy in
// between); the loop only says when the socket can be read or written.
// OpenSSL frees its record buffers between requests, so an idle connection
// holds about 16 KiB, most of it OpenSSL's own state.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, Shared& shared, Loop& loop)
        : socket_(std::move(socket)), ssl_(SSL_new(shared.tls)), shared_(shared), loop_(loop) {
        ++loop_.open;
    }
    ~Session() {
        if (stream_) stream_->detach();
        --loop_.open;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Closes the connection once its deadline has passed.
    void expireAt(SteadyClock::time_point now) {
        if (now >= deadline_) close();
    }

    void run() {
        error_code ec;
        socket_.non_blocking(true, ec);
        if (ec || !ssl_ || SSL_set_fd(ssl_.get(), static_cast<int>(socket_.native_handle())) != 1)
            return close();
        loop_.sessions.push_back(weak_from_this());
        expiresAfter(shared_.settings.requestTimeout);
        handshake();
    }

  private:
    void expiresAfter(SteadyClock::duration d) { deadline_ = SteadyClock::now() + d; }

    // What an OpenSSL call that did not finish waits for, or nothing when it
    // failed (or the peer closed).
    std::optional<tcp::socket::wait_type> pending(int result) {
        switch (SSL_get_error(ssl_.get(), result)) {
            case SSL_ERROR_WANT_READ:
                return tcp::socket::wait_read;
            case SSL_ERROR_WANT_WRITE:
                return tcp::socket::wait_write;
            default:
                return std::nullopt;
        }
    }

    template <class Retry>
    void when(tcp::socket::wait_type wait, Retry retry) {
        socket_.async_wait(wait, [self = shared_from_this(), retry](const error_code& ec) {
            if (ec || self->closed_) return self->close();
            retry();
        });
    }

    void handshake() {
        ERR_clear_error();
        const int result = SSL_accept(ssl_.get());
        if (result == 1) return awaitRequest();
        if (const auto wait = pending(result)) return when(*wait, [this] { handshake(); });
        close();
    }

    // Reads what has arrived (up to `chunk` bytes) into the buffer, then
    // `next`. What OpenSSL already holds is read at once; otherwise it waits
    // until the socket can be read (a wait asks the kernel afresh, so bytes
    // that are already there count), which spares a read that would find
    // nothing between a reply and the next request.
    template <class Next>
    void readSome(std::size_t chunk, Next next) {
        if (!SSL_has_pending(ssl_.get()) && !readable_) {
            return when(tcp::socket::wait_read, [this, chunk, next] {
                readable_ = true;
                readSome(chunk, next);
            });
        }
        readable_ = false;
        ERR_clear_error();
        auto space = buffer_.prepare(chunk);
        std::size_t got = 0;
        const int result = SSL_read_ex(ssl_.get(), space.data(), space.size(), &got);
        if (result == 1) {
            buffer_.commit(got);
            return next();
        }
        if (const auto wait = pending(result)) {
            return when(*wait, [this, chunk, next] {
                readable_ = true;
                readSome(chunk, next);
            });
        }
        close();  // the peer closed, or the connection failed
    }

    // Writes the whole of `out_`, then `next`.
    template <class Next>
    void writeOut(Next next) {
        while (written_ < out_.size()) {
            ERR_clear_error();
            std::size_t n = 0;
            const int result =
                SSL_write_ex(ssl_.get(), out_.data() + written_, out_.size() - written_, &n);
            if (result == 1) {
                written_ += n;
                continue;
            }
            if (const auto wait = pending(result))
                return when(*wait, [this, next] { writeOut(next); });
            return close();
        }
        next();
    }

    // Idle until the first byte of the next request, then the request's own
    // deadline. Requests are parsed from what has arrived, so that a
    // request that came in one read costs one read.
    void awaitRequest() {
        if (buffer_.size() > 0) return parseBuffered();
        // An idle connection keeps no buffer.
        buffer_.shrink_to_fit();
        expiresAfter(shared_.settings.idleTimeout);
        readMore();
    }

    void readMore() {
        const std::size_t chunk = parser_ && parser_->is_header_done() ? 64 * 1024 : 4096;
        readSome(chunk, [this] { parseBuffered(); });
    }

    void parseBuffered() {
        if (!parser_) {
            parser_.emplace();
            parser_->header_limit(static_cast<std::uint32_t>(shared_.settings.maxHeaderBytes));
            parser_->body_limit(shared_.settings.maxBodyBytes);
            parser_->eager(true);
            expiresAfter(shared_.settings.requestTimeout);
        }
        while (buffer_.size() > 0 && !parser_->is_done()) {
            error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) break;
            if (ec) return onFault(ec);
        }
        if (parser_->is_done()) return onRequest();
        // A client that asks before it sends a large body (libcurl does) is
        // told to go on, instead of waiting for its own timeout.
        if (parser_->is_header_done() && !continued_ &&
            beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
            continued_ = true;
            startWrite("HTTP/1.1 100 Continue\r\n\r\n");
            return writeOut([this] { readMore(); });
        }
        readMore();
    }

    void onFault(const error_code& ec) {
        if (ec == http::error::body_limit) return refuse(413);
        if (ec == http::error::header_limit) return refuse(431);
        refuse(400);
    }

    void onRequest() {
        auto message = parser_->release();
        parser_.reset();
        continued_ = false;
        HttpsRequest request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message) {
            request.headers.emplace_back(std::string(field.name_string()),
                                         std::string(field.value()));
        }
        request.body = std::move(message.body());
        HttpsReply reply;
        try {
            reply = shared_.handler(request);
        } catch (const std::exception& e) {
            platform::Log::error(std::string("web server: a request failed: ") + e.what());
            reply = shared_.refusal(500);
        }
        if (reply.stream && message.method() != http::verb::head) return startStream(reply);
        send(reply, message.keep_alive(), message.version() == 10,
             message.method() == http::verb::head, After::Continue);
    }

    // The status line and headers, then the stream's bytes as they come.
    // Without a length the body ends when the connection closes.
    void startStream(const HttpsReply& reply) {
        stream_ = reply.stream;
        startWrite("HTTP/1.1 ");
        out_.append(std::to_string(reply.status))
            .append(" OK\r\nContent-Type: ")
            .append(stream_->contentType())
            .append(
                "\r\nCache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n"
                "Connection: close\r\n\r\n");
        deadline_ = SteadyClock::time_point::max();
        buffer_.clear();
        buffer_.shrink_to_fit();
        watchPeer();
        writeOut([this] { streamOn(); });
    }

    // A stream's client sends nothing more: whatever it sends, or its
    // closing, ends the stream.
    void watchPeer() {
        socket_.async_wait(tcp::socket::wait_read,
                           [self = shared_from_this()](const error_code&) { self->close(); });
    }

    void streamOn() {
        if (closed_) return;
        bool finished = false;
        auto wake = [weak = weak_from_this(), &io = loop_.io] {
            asio::post(io, [weak] {
                if (auto self = weak.lock()) self->streamOn();
            });
        };
        std::string bytes = stream_->take(std::move(wake), finished);
        if (!bytes.empty()) {
            out_ = std::move(bytes);
            written_ = 0;
            return writeOut([this] { streamOn(); });
        }
        // An idle stream keeps no write buffer.
        out_.clear();
        out_.shrink_to_fit();
        if (finished) shutdown();
    }

    void refuse(int status) {
        parser_.reset();
        send(shared_.refusal(status), false, false, false, After::Linger);
    }

    enum class After { Continue, Linger };

    void startWrite(std::string_view bytes) {
        out_.assign(bytes.data(), bytes.size());
        written_ = 0;
    }

    void send(const HttpsReply& reply, bool keepAlive, bool oldClient, bool headOnly, After after) {
        const auto reason =
            http::obsolete_reason(http::int_to_status(static_cast<unsigned>(reply.status)));
        startWrite("HTTP/1.1 ");
        out_.append(std::to_string(reply.status))
            .append(" ")
            .append(reason.data(), reason.size())
            .append("\r\n");
        if (!reply.contentType.empty())
            out_.append("Content-Type: ").append(reply.contentType).append("\r\n");
        for (const auto& [name, value] : reply.headers) {
            if ((name + value).find_first_of("\r\n") != std::string::npos) continue;
            out_.append(name).append(": ").append(value).append("\r\n");
        }
        out_.append("X-Content-Type-Options: nosniff\r\nContent-Length: ")
            .append(std::to_string(reply.body.size()))
            .append("\r\n");
        if (!keepAlive) {
            out_.append("Connection: close\r\n");
        } else if (oldClient) {
            out_.append("Connection: keep-alive\r\n");
        }
        out_.append("\r\n");
        if (!headOnly) out_.append(reply.body);
        expiresAfter(shared_.settings.requestTimeout);
        writeOut([this, keepAlive, after] {
            if (after == After::Linger) return linger();
            if (keepAlive) return awaitRequest();
            shutdown();
        });
    }

    void linger() {
        lingered_ = 0;
        expiresAfter(kLingerTime);
        drain();
    }

    void drain() {
        lingered_ += buffer_.size();
        buffer_.clear();
        if (lingered_ > kLingerBytes) return close();
        readSome(16 * 1024, [this] { drain(); });
    }

    void shutdown() {
        // The close notice, without waiting for the client's.
        ERR_clear_error();
        SSL_shutdown(ssl_.get());
        close();
    }

    void close() {
        closed_ = true;
        if (stream_) stream_->detach();
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    tcp::socket socket_;
    std::unique_ptr<SSL, SslFree> ssl_;
    Shared& shared_;
    Loop& loop_;
    SteadyClock::time_point deadline_ = SteadyClock::time_point::max();
    bool readable_ = false;  // the loop said the socket can be read
    bool closed_ = false;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    bool continued_ = false;
    std::string out_;  // the bytes being written
    std::size_t written_ = 0;
    std::size_t lingered_ = 0;
    std::shared_ptr<ReplyStream> stream_;  // while the reply is a stream
};

void Loop::startSweeping() {
    sweep.expires_after(sweepEvery);
    sweep.async_wait([this](const error_code& ec) {
        if (ec) return;
        const auto now = SteadyClock::now();
        // Connections that ended are dropped from the list as it is walked.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            auto session = sessions[i].lock();
            if (!session) continue;
            session->expireAt(now);
            if (kept != i) sessions[kept] = std::move(sessions[i]);
            ++kept;
        }
        sessions.resize(kept);
        startSweeping();
    });
}

}  // namespace

const std::string* HttpsRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalNoCase(key, name)) return &value;
    }
    return nullptr;
}

struct HttpsServer::Impl {
    explicit Impl(const HttpsServer& owner)
        : tls(SSL_CTX_new(TLS_server_method())),
          shared{owner.settings_, owner.handler_, owner.refusal_, tls.get()} {}

    std::unique_ptr<SSL_CTX, SslFree> tls;
    Shared shared;
    // One event loop per thread: a connection lives on one loop, so its
    // handlers never run at the same time and need no strand.
    std::vector<std::unique_ptr<Loop>> loops;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> backoff;
    std::vector<std::thread> threads;

    platform::Status loadCertificate(const HttpsServerSettings& s);
    Loop& loopForNextConnection();
    void accept();
};

Loop& HttpsServer::Impl::loopForNextConnection() {
    // A few connections share one loop, which then stays awake between
    // their requests instead of several loops each going to sleep and
    // being woken for every request (a wake-up is what a loaded machine
    // delays); past that the connections are spread evenly.
    for (auto& loop : loops) {
        if (loop->open.load() < kConnectionsBeforeSpreading) return *loop;
    }
    return **std::min_element(loops.begin(), loops.end(), [](const auto& a, const auto& b) {
        return a->open.load() < b->open.load();
    });
}

platform::Status HttpsServer::Impl::loadCertificate(const HttpsServerSettings& s) {
    SSL_CTX* ctx = tls.get();
    if (!ctx) return platform::Error{"OpenSSL could not make a TLS context"};
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(
        ctx, SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
    // Idle connections keep no record buffers; a write that has to wait is
    // retried from wherever the rest of the reply is by then.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE |
                              SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // One read from the socket takes whatever has arrived, not a record's
    // header and then its body.
    SSL_CTX_set_read_ahead(ctx, 1);
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1)
        return platform::Error{"the TLS cipher list was refused"};
    if (SSL_CTX_use_certificate_chain_file(ctx, s.certFile.string().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, s.keyFile.string().c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        ERR_clear_error();
        return platform::Error{"cannot load the certificate " + s.certFile.string() +
                               " and its key"};
    }
    return platform::success();
}

void HttpsServer::Impl::accept() {
    Loop& loop = loopForNextConnection();
    acceptor->async_accept(loop.io, [this, &loop](const error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors or memory: keep serving the open
            // connections and try again a little later.
            backoff->expires_after(kAcceptBackoff);
            backoff->async_wait([this](const error_code& waited) {
                if (!waited) accept();
            });
            return;
        }
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto session = std::make_shared<Session>(std::move(socket), shared, loop);
        asio::dispatch(loop.io, [session] { session->run(); });
        accept();
    });
}

HttpsServer::HttpsServer(HttpsServerSettings settings, Handler handler, Refusal refusal)
    : settings_(std::move(settings)), handler_(std::move(handler)), refusal_(std::move(refusal)) {}

HttpsServer::~HttpsServer() {
    stop();
}

platform::Status HttpsServer::listen() {
    if (impl_) return platform::Error{"the server is already running"};
    auto impl = std::make_unique<Impl>(*this);
    if (auto st = impl->loadCertificate(settings_); !st) return st;

    const int threads = std::max(1, settings_.threads);
    // A timeout fires at most a quarter of itself late.
    const auto shortest = std::min(settings_.idleTimeout, settings_.requestTimeout);
    const auto sweepEvery =
        std::clamp(shortest / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
    for (int i = 0; i < threads; ++i) impl->loops.push_back(std::make_unique<Loop>(sweepEvery));
    error_code ec;
    const auto address = asio::ip::make_address(settings_.bindAddress, ec);
    if (ec) return platform::Error{"bad bind address " + settings_.bindAddress};
    impl->acceptor = std::make_unique<tcp::acceptor>(impl->loops[0]->io);
    impl->backoff = std::make_unique<asio::steady_timer>(impl->loops[0]->io);
    auto& acceptor = *impl->acceptor;
    const tcp::endpoint endpoint(address, settings_.port);
    acceptor.open(endpoint.protocol(), ec);
    // Address reuse for a quick restart on the same port, but no port
    // sharing: a port another server holds is refused here, not split
    // between the two.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec && address.is_v6() && address.to_v6().is_unspecified())
        acceptor.set_option(asio::ip::v6_only(false), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return platform::Error{"cannot listen on " + settings_.bindAddress + " port " +
                               std::to_string(settings_.port) + ": " + ec.message()};
    port_ = acceptor.local_endpoint().port();
    impl_ = std::move(impl);
    return platform::success();
}

void HttpsServer::serve() {
    if (!impl_ || !impl_->threads.empty()) return;
    impl_->accept();
    for (auto& loop : impl_->loops) {
        loop->startSweeping();
        impl_->threads.emplace_back([&loop = *loop] {
            // Runs until stop(), also while no connection is open.
            auto work = asio::make_work_guard(loop.io);
            loop.io.run();
        });
    }
}

void HttpsServer::stop() {
    if (!impl_) return;
    for (auto& loop : impl_->loops) loop->io.stop();
    for (auto& t : impl_->threads) t.join();
    // The acceptor, then the loops with every connection still on them.
    impl_->backoff.reset();
    impl_->acceptor.reset();
    impl_->loops.clear();
    impl_.reset();
}

}  // namespace server::web
