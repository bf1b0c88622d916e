/*
 * Runs one WebSocket connection on a thread that does nothing but run an Asio `io_context`. The
 * public methods post their work to that context, where `Impl::begin` parses the address and
 * creates a `Session` over plain TCP or TLS. The session resolves, connects, secures the stream if
 * needed, shakes hands and then reads in a loop, each step started by the completion of the one
 * before; `Session::end` reports the outcome once. The session is touched on that thread only,
 * while `open` is atomic and `stopped` is guarded by `callbackMutex`. The thread holds its own
 * share of `Impl`, because the destructor does not wait for it.
 */
#include "platform/io/WebSocketClient.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace platform::io {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// One deadline for the TCP connect over all addresses and the TLS handshake together. The
// host-name lookup comes before it and is not covered.
constexpr auto kConnectTimeout = std::chrono::seconds(30);

struct Url {
    bool tls = false;
    std::string host;  // without brackets
    std::string port;
    // The authority as written, with any brackets and port, as the Host header wants it.
    std::string hostHeader;
    std::string target;
};

// Splits the address by hand and returns nothing if it does not fit. After the scheme,
// `host:8080/feed` gives host `host`, port 8080 and target `/feed`; without a slash the target is
// `/`.
std::optional<Url> parseUrl(std::string_view text) {
    Url url;
    if (text.starts_with("ws://")) {
        text.remove_prefix(5);
    } else if (text.starts_with("wss://")) {
        url.tls = true;
        text.remove_prefix(6);
    } else {
        return std::nullopt;
    }
    const std::size_t slash = text.find('/');
    std::string_view authority = text.substr(0, slash);
    url.target = slash == std::string_view::npos ? "/" : std::string(text.substr(slash));
    url.hostHeader = std::string(authority);
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // For `[abc]:81` the bracket closes at index 4, so the host is the 3 characters from index
        // 1.
        url.host = std::string(authority.substr(1, close - 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (url.host.empty()) return std::nullopt;
    // Also covers a colon with nothing after it.
    if (port.empty()) port = url.tls ? "443" : "80";
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    url.port = std::string(port);
    return url;
}

// Hides the stream type, so that `Impl` can hold a plain or a TLS session through one pointer.
class SessionBase {
  public:
    virtual ~SessionBase() = default;
    virtual void start() = 0;
    virtual void send(std::string text) = 0;
    virtual void close() = 0;
};

}  // namespace

struct WebSocketClient::Impl {
    std::string url;
    Handlers handlers;
    TlsOptions tls;
    // The session's resolver and stream are bound to `io`, and to `sslContext` for TLS; both are
    // declared before `session` so that they outlive it.
    asio::io_context io;
    std::optional<asio::ssl::context> sslContext;
    std::unique_ptr<SessionBase> session;
    std::thread thread;
    std::atomic<bool> open{false};
    bool started = false;
    // Held while a handler runs; once `stopped` is set no handler runs again.
    std::mutex callbackMutex;
    bool stopped = false;

    void begin();
    template <class F>
    void call(F&& f) {
        // The lock is held for the whole handler, so the destructor waits for one that is running.
        // A handler must therefore not destroy the client itself; `send` and `close` do not take
        // this lock and may be called from one.
        std::lock_guard lock(callbackMutex);
        if (!stopped) f();
    }
    void error(const std::string& text) {
        call([&] {
            if (handlers.onError) handlers.onError(text);
        });
    }
};

namespace {

// One connection over `Stream` (plain TCP or TLS over TCP). Lives on the
// client's thread.
template <class Stream>
class Session final : public SessionBase {
  public:
    // `args` go to the underlying stream: the `io_context` alone for TCP, followed by the TLS
    // context for TLS.
    template <class... StreamArgs>
    Session(WebSocketClient::Impl& owner, Url url, StreamArgs&&... args)
        : owner_(owner),
          url_(std::move(url)),
          resolver_(owner.io),
          ws_(std::forward<StreamArgs>(args)...) {}

    // The lookup blocks this thread (never the owner's): a client destroyed
    // meanwhile leaves the thread to finish alone.
    void start() override {
        error_code ec;
        const auto results = resolver_.resolve(url_.host, url_.port, ec);
        if (ec) return end(ec);
        connect(results);
    }

    void send(std::string text) override {
        // Checked again here, since the connection may have ended between the post and this call.
        if (!owner_.open) return;
        outbox_.push_back(std::move(text));
        // Beast allows one write at a time. A longer queue means one is running, and its handler
        // goes on to this text.
        if (outbox_.size() == 1) writeNext();
    }

    void close() override {
        if (!owner_.open || closing_) return;
        closing_ = true;
        // Success is not reported here: the pending read then completes with
        // `websocket::error::closed` and leads to `end`.
        ws_.async_close(websocket::close_code::normal, [this](const error_code& ec) {
            if (ec) end(ec);
        });
    }

  private:
    // Used with `if constexpr`, because a plain TCP stream has none of the TLS calls and would not
    // compile with them.
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    void connect(const tcp::resolver::results_type& results) {
        beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
        beast::get_lowest_layer(ws_).async_connect(
            results, [this](const error_code& ec, const tcp::endpoint&) {
                if (ec) return end(ec);
                if constexpr (kTls) {
                    secure();
                } else {
                    handshake();
                }
            });
    }

    void secure() {
        if constexpr (kTls) {
            auto& stream = ws_.next_layer();
            error_code ignored;
            asio::ip::make_address(url_.host, ignored);
            if (ignored) {  // names only: no SNI for address literals
                // Has to be set before the handshake, whose first message carries the name.
                SSL_set_tlsext_host_name(stream.native_handle(), url_.host.c_str());
            }
            stream.set_verify_mode(asio::ssl::verify_peer);
            // The chain check alone would accept a certificate that a trusted authority issued for
            // another host.
            stream.set_verify_callback(asio::ssl::host_name_verification(url_.host));
            stream.async_handshake(asio::ssl::stream_base::client, [this](const error_code& ec) {
                if (ec) return end(ec);
                handshake();
            });
        }
    }

    void handshake() {
        // The websocket layer has timeouts of its own. The deadline set in `connect` would
        // otherwise still be running and cut off the open connection.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_.async_handshake(url_.hostHeader, url_.target, [this](const error_code& ec) {
            if (ec) return end(ec);
            // Set before the handler runs, so that `onOpen` can already send.
            owner_.open = true;
            owner_.call([&] {
                if (owner_.handlers.onOpen) owner_.handlers.onOpen();
            });
            // Started after `onOpen` has returned, so no message is delivered before it.
            read();
        });
    }

    void read() {
        // A read has to be pending even without message handlers: Beast answers pings and notices
        // the server's close only while reading.
        ws_.async_read(buffer_, [this](const error_code& ec, std::size_t) {
            if (ec) return end(ec);
            const auto data = buffer_.data();
            const auto* bytes = static_cast<const std::uint8_t*>(data.data());
            const bool text = ws_.got_text();
            owner_.call([&] {
                if (text && owner_.handlers.onText) {
                    owner_.handlers.onText(std::string(bytes, bytes + data.size()));
                } else if (!text && owner_.handlers.onBinary) {
                    owner_.handlers.onBinary(std::vector<std::uint8_t>(bytes, bytes + data.size()));
                }
            });
            // `async_read` appends to the buffer, so the next message would otherwise start with
            // this one. The handlers were given copies.
            buffer_.consume(buffer_.size());
            read();
        });
    }

    void writeNext() {
        ws_.text(true);
        // The buffer refers to the front string, which therefore stays in the queue until its
        // write has completed.
        ws_.async_write(asio::buffer(outbox_.front()), [this](const error_code& ec, std::size_t) {
            if (ec) return end(ec);
            outbox_.pop_front();
            if (!outbox_.empty()) writeNext();
        });
    }

    void end(const error_code& ec) {
        // A broken connection can fail the pending read, a write and a close, each with a handler
        // of its own. Only the first of them reports.
        if (ended_) return;
        ended_ = true;
        owner_.open = false;
        outbox_.clear();
        if (ec == websocket::error::closed) {
            const auto& reason = ws_.reason().reason;
            owner_.call([&] {
                if (owner_.handlers.onClose) {
                    owner_.handlers.onClose(std::string(reason.data(), reason.size()));
                }
            });
        } else {
            owner_.error(ec.message());
        }
        error_code ignored;
        // Cancels whatever is still pending; those handlers come back with an error and stop at
        // `ended_`.
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    WebSocketClient::Impl& owner_;
    Url url_;
    tcp::resolver resolver_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    bool closing_ = false;
    bool ended_ = false;
};

}  // namespace

// Runs on the client's thread, so even a malformed address is reported through `onError` and not
// to the caller of `connect`. After an error here `session` stays null, which the posted `send`
// and `close` check for.
void WebSocketClient::Impl::begin() {
    std::optional<Url> parsed = parseUrl(url);
    if (!parsed) return error("Invalid WebSocket address: " + url);
    if (parsed->tls) {
        sslContext.emplace(asio::ssl::context::tls_client);
        error_code ec;
        sslContext->set_default_verify_paths(ec);
        if (!ec && !tls.caFile.empty()) sslContext->load_verify_file(tls.caFile, ec);
        if (ec) return error(ec.message());
        session = std::make_unique<Session<beast::ssl_stream<beast::tcp_stream>>>(
            *this, std::move(*parsed), io, *sslContext);
    } else {
        session = std::make_unique<Session<beast::tcp_stream>>(*this, std::move(*parsed), io);
    }
    session->start();
}

WebSocketClient::WebSocketClient(std::string url, Handlers handlers, TlsOptions tls)
    : impl_(std::make_shared<Impl>()) {
    impl_->url = std::move(url);
    impl_->handlers = std::move(handlers);
    impl_->tls = std::move(tls);
}

// The thread may be stuck in a host-name lookup: it is not waited for. It
// owns a share of the state and frees it when it ends; no handler runs after
// this point.
WebSocketClient::~WebSocketClient() {
    {
        // Comes before `stop`: once the lock is released no handler can start, whatever the thread
        // is still doing.
        std::lock_guard lock(impl_->callbackMutex);
        impl_->stopped = true;
    }
    impl_->io.stop();
    if (impl_->thread.joinable()) impl_->thread.detach();
}

void WebSocketClient::connect() {
    if (impl_->started) return;
    impl_->started = true;
    // Posted work captures a plain pointer: a share kept inside `io`, itself a member of `Impl`,
    // would form a cycle if the work never ran. The thread's share keeps `Impl` alive while it
    // does.
    Impl* impl = impl_.get();
    // Posted before the thread starts, since `run` returns at once when it finds no work.
    asio::post(impl->io, [impl] { impl->begin(); });
    impl->thread = std::thread([shared = impl_] { shared->io.run(); });
}

void WebSocketClient::send(std::string text) {
    if (!impl_->open) return;
    Impl* impl = impl_.get();
    asio::post(impl->io, [impl, text = std::move(text)]() mutable {
        if (impl->session) impl->session->send(std::move(text));
    });
}

void WebSocketClient::close() {
    Impl* impl = impl_.get();
    asio::post(impl->io, [impl] {
        if (impl->session) impl->session->close();
    });
}

bool WebSocketClient::isOpen() const {
    return impl_->open;
}

}  // namespace platform::io
