// The one file that includes Beast: it is slow to compile.
#include "server/web/HttpsServer.h"

#include <openssl/ssl.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cctype>
#include <optional>
#include <thread>

#include "platform/core/Log.h"

namespace server::web {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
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
constexpr std::size_t kKeptBufferBytes = 8 * 1024;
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

// What every connection shares, read-only while serving.
struct Shared {
    const HttpsServerSettings& settings;
    const HttpsServer::Handler& handler;
    const HttpsServer::Refusal& refusal;
    ssl::context& tls;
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

    void startSweeping();
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, Shared& shared, Loop& loop)
        : stream_(std::move(socket), shared.tls), shared_(shared), loop_(loop) {}

    // Closes the connection once its deadline has passed.
    void expireAt(SteadyClock::time_point now) {
        if (now >= deadline_) close();
    }

    void run() {
        loop_.sessions.push_back(weak_from_this());
        expiresAfter(shared_.settings.requestTimeout);
        stream_.async_handshake(ssl::stream_base::server,
                                [self = shared_from_this()](const error_code& ec) {
                                    if (ec) return self->close();
                                    self->awaitRequest();
                                });
    }

  private:
    tcp::socket& lowest() { return beast::get_lowest_layer(stream_); }
    void expiresAfter(SteadyClock::duration d) { deadline_ = SteadyClock::now() + d; }

    // Idle until the first byte of the next request, then the request's own
    // deadline. Requests are parsed from what has arrived, so that a
    // request that came in one read costs no further operation.
    void awaitRequest() {
        if (buffer_.size() > 0) return parseBuffered();
        // What a large upload left behind goes; a small buffer stays, as
        // allocating it anew for every request costs more than it saves.
        if (buffer_.capacity() > kKeptBufferBytes) buffer_.shrink_to_fit();
        expiresAfter(shared_.settings.idleTimeout);
        readMore();
    }

    void readMore() {
        const std::size_t chunk = parser_ && parser_->is_header_done() ? 64 * 1024 : 4096;
        stream_.async_read_some(buffer_.prepare(chunk),
                                [self = shared_from_this()](const error_code& ec, std::size_t n) {
                                    if (ec) return self->close();
                                    self->buffer_.commit(n);
                                    self->parseBuffered();
                                });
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
            out_ = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(stream_, asio::buffer(out_),
                              [self = shared_from_this()](const error_code& ec, std::size_t) {
                                  if (ec) return self->close();
                                  self->readMore();
                              });
            return;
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
        send(reply, message.keep_alive(), message.version() == 10,
             message.method() == http::verb::head, After::Continue);
    }

    void refuse(int status) {
        parser_.reset();
        send(shared_.refusal(status), false, false, false, After::Linger);
    }

    enum class After { Continue, Linger };

    void send(const HttpsReply& reply, bool keepAlive, bool oldClient, bool headOnly, After after) {
        const auto reason =
            http::obsolete_reason(http::int_to_status(static_cast<unsigned>(reply.status)));
        out_.clear();
        out_.append("HTTP/1.1 ")
            .append(std::to_string(reply.status))
            .append(" ")
            .append(reason.data(), reason.size())
            .append("\r\n");
        if (!reply.contentType.empty())
            out_.append("Content-Type: ").append(reply.contentType).append("\r\n");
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
        asio::async_write(
            stream_, asio::buffer(out_),
            [self = shared_from_this(), keepAlive, after](const error_code& ec, std::size_t) {
                if (ec) return self->close();
                if (after == After::Linger) return self->linger();
                if (keepAlive) return self->awaitRequest();
                self->shutdown();
            });
    }

    void linger() {
        lingered_ = 0;
        expiresAfter(kLingerTime);
        drain();
    }

    void drain() {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(16 * 1024),
                                [self = shared_from_this()](const error_code& ec, std::size_t n) {
                                    self->lingered_ += n;
                                    if (ec || self->lingered_ > kLingerBytes) return self->close();
                                    self->drain();
                                });
    }

    void shutdown() {
        expiresAfter(kLingerTime);
        stream_.async_shutdown([self = shared_from_this()](const error_code&) { self->close(); });
    }

    void close() {
        error_code ignored;
        lowest().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close(ignored);
    }

    beast::ssl_stream<tcp::socket> stream_;
    Shared& shared_;
    Loop& loop_;
    SteadyClock::time_point deadline_ = SteadyClock::time_point::max();
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    bool continued_ = false;
    std::string out_;  // the reply's bytes while they are written
    std::size_t lingered_ = 0;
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
        : tls(ssl::context::tls_server),
          shared{owner.settings_, owner.handler_, owner.refusal_, tls} {}

    ssl::context tls;
    Shared shared;
    // One event loop per thread: a connection lives on one loop, so its
    // handlers never run at the same time and need no strand.
    std::vector<std::unique_ptr<Loop>> loops;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> backoff;
    std::vector<std::thread> threads;
    std::size_t nextLoop = 0;

    platform::Status loadCertificate(const HttpsServerSettings& s);
    void accept();
};

platform::Status HttpsServer::Impl::loadCertificate(const HttpsServerSettings& s) {
    SSL_CTX* ctx = tls.native_handle();
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(
        ctx, SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
    // Idle connections keep no TLS buffers.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1)
        return platform::Error{"the TLS cipher list was refused"};
    error_code ec;
    tls.use_certificate_chain_file(s.certFile.string(), ec);
    if (!ec) tls.use_private_key_file(s.keyFile.string(), ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(ctx) != 1)
        return platform::Error{"cannot load the certificate " + s.certFile.string() +
                               " and its key"};
    return platform::success();
}

void HttpsServer::Impl::accept() {
    Loop& loop = *loops[nextLoop];
    nextLoop = (nextLoop + 1) % loops.size();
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
