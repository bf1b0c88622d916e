// The one file that includes Beast: it is slow to compile.
#include "server/web/HttpsServer.h"

#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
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

// What every connection shares: read-only after start, except the counter.
struct Shared {
    const HttpsServerSettings& settings;
    const HttpsServer::Handler& handler;
    const HttpsServer::Refusal& refusal;
    ssl::context& tls;
    std::atomic<std::size_t> open{0};
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, Shared& shared)
        : stream_(std::move(socket), shared.tls), shared_(shared) {
        ++shared_.open;
    }
    ~Session() { --shared_.open; }

    auto executor() { return stream_.get_executor(); }

    void run() {
        lowest().expires_after(shared_.settings.requestTimeout);
        stream_.async_handshake(ssl::stream_base::server,
                                [self = shared_from_this()](const error_code& ec) {
                                    if (ec) return self->close();
                                    self->awaitRequest();
                                });
    }

  private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // Idle until the first byte of the next request, then the request's own
    // deadline.
    void awaitRequest() {
        if (buffer_.size() > 0) return readRequest();
        buffer_.shrink_to_fit();
        lowest().expires_after(shared_.settings.idleTimeout);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](const error_code& ec, std::size_t n) {
                                    if (ec) return self->close();
                                    self->buffer_.commit(n);
                                    self->readRequest();
                                });
    }

    void readRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(shared_.settings.maxHeaderBytes));
        parser_->body_limit(shared_.settings.maxBodyBytes);
        lowest().expires_after(shared_.settings.requestTimeout);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](const error_code& ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(const error_code& ec) {
        if (ec == http::error::body_limit) return refuse(413);
        if (ec == http::error::header_limit) return refuse(431);
        if (ec && ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return refuse(400);
        if (ec) return close();

        auto message = parser_->release();
        parser_.reset();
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
        send(std::move(reply), message.keep_alive(), message.method() == http::verb::head,
             After::Continue);
    }

    void refuse(int status) { send(shared_.refusal(status), false, false, After::Linger); }

    enum class After { Continue, Linger };

    void send(HttpsReply reply, bool keepAlive, bool headOnly, After after) {
        auto& res = response_;
        res = {};
        res.version(11);
        res.result(static_cast<unsigned>(reply.status));
        if (!reply.contentType.empty()) res.set(http::field::content_type, reply.contentType);
        res.set("X-Content-Type-Options", "nosniff");
        res.keep_alive(keepAlive);
        res.body() = std::move(reply.body);
        res.prepare_payload();
        if (headOnly) res.body().clear();
        lowest().expires_after(shared_.settings.requestTimeout);
        http::async_write(
            stream_, res,
            [self = shared_from_this(), keepAlive, after](const error_code& ec, std::size_t) {
                self->response_ = {};
                if (ec) return self->close();
                if (after == After::Linger) return self->linger();
                if (keepAlive) return self->awaitRequest();
                self->shutdown();
            });
    }

    void linger() {
        lingered_ = 0;
        lowest().expires_after(kLingerTime);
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
        lowest().expires_after(kLingerTime);
        stream_.async_shutdown([self = shared_from_this()](const error_code&) { self->close(); });
    }

    void close() {
        error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close();
    }

    beast::ssl_stream<beast::tcp_stream> stream_;
    Shared& shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::size_t lingered_ = 0;
};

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
    std::vector<std::unique_ptr<asio::io_context>> loops;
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
    asio::io_context& loop = *loops[nextLoop];
    nextLoop = (nextLoop + 1) % loops.size();
    acceptor->async_accept(loop, [this](const error_code& ec, tcp::socket socket) {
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
        auto session = std::make_shared<Session>(std::move(socket), shared);
        asio::dispatch(session->executor(), [session] { session->run(); });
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
    for (int i = 0; i < threads; ++i) impl->loops.push_back(std::make_unique<asio::io_context>(1));
    error_code ec;
    const auto address = asio::ip::make_address(settings_.bindAddress, ec);
    if (ec) return platform::Error{"bad bind address " + settings_.bindAddress};
    impl->acceptor = std::make_unique<tcp::acceptor>(*impl->loops[0]);
    impl->backoff = std::make_unique<asio::steady_timer>(*impl->loops[0]);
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
        impl_->threads.emplace_back([&loop = *loop] {
            // Runs until stop(), also while no connection is open.
            auto work = asio::make_work_guard(loop);
            loop.run();
        });
    }
}

void HttpsServer::stop() {
    if (!impl_) return;
    for (auto& loop : impl_->loops) loop->stop();
    for (auto& t : impl_->threads) t.join();
    // The acceptor, then the loops with every connection still on them.
    impl_->backoff.reset();
    impl_->acceptor.reset();
    impl_->loops.clear();
    impl_.reset();
}

std::size_t HttpsServer::openConnections() const {
    return impl_ ? impl_->shared.open.load() : 0;
}

}  // namespace server::web
