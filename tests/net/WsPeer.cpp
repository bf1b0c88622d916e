/*
 * Runs a WebSocket server on one background thread that owns all the connection work. Public calls
 * that act on the connection are posted to that thread, which hands them to the current session;
 * what the tests read back comes through a mutex-guarded list and an atomic flag. A session goes
 * through the TLS handshake if there is one, then the WebSocket handshake, then a read loop
 * running beside a queue of outgoing frames. Each pending operation holds a shared pointer to its
 * session, which keeps it alive until its handler has run.
 */
#include "WsPeer.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace VNT::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

struct Outgoing {
    enum class Kind { Text, Binary, Close } kind;
    std::string bytes;
};

// Hides the stream type, so that Impl can hold a plain or a TLS session through one pointer.
class SessionBase {
  public:
    virtual ~SessionBase() = default;
    virtual void start() = 0;
    virtual void send(Outgoing out) = 0;
    virtual void drop() = 0;
};

}  // namespace

struct WsPeer::Impl {
    // Declared first and so destroyed last: the acceptor and the session's stream are built on it,
    // and handlers still pending are released with it.
    asio::io_context io;
    std::optional<asio::ssl::context> ssl;
    // Port 0 lets the system pick a free one. The acceptor already listens once constructed, so a
    // client may connect before the thread runs.
    tcp::acceptor acceptor{io, {asio::ip::make_address("127.0.0.1"), 0}};
    std::shared_ptr<SessionBase> session;  // io thread only
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::atomic<bool> hasClient{false};

    void accept();
    void record(std::string text) {
        std::lock_guard lock(mutex);
        received.push_back(std::move(text));
    }
};

namespace {

template <class Stream>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
  public:
    template <class... Args>
    Session(WsPeer::Impl& owner, Args&&... args)
        : owner_(owner), ws_(std::forward<Args>(args)...) {}

    // Separate from the constructor because shared_from_this() needs a shared_ptr that already
    // owns the session.
    void start() override {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            acceptWs();
        } else {
            ws_.next_layer().async_handshake(asio::ssl::stream_base::server,
                                             [self = this->shared_from_this()](error_code ec) {
                                                 if (!ec) self->acceptWs();
                                             });
        }
    }

    // Frames asked for before the handshake has ended wait for it: the
    // stream takes one write at a time, and the handshake's reply is one.
    void send(Outgoing out) override {
        outbox_.push_back(std::move(out));
        // A size of 1 means the queue was empty, so no write is under way. A second frame makes it
        // 2 and is left for the completion handler of the first.
        if (accepted_ && outbox_.size() == 1) writeNext();
    }

    // Closing the socket makes the pending read end with an error, and that handler clears
    // hasClient.
    void drop() override {
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

  private:
    void acceptWs() {
        ws_.async_accept([self = this->shared_from_this()](error_code ec) {
            if (ec) return;
            self->accepted_ = true;
            self->owner_.hasClient = true;
            self->read();
            if (!self->outbox_.empty()) self->writeNext();
        });
    }

    void read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec) {
                self->owner_.hasClient = false;
                return;
            }
            self->owner_.record(beast::buffers_to_string(self->buffer_.data()));
            // async_read appends to the buffer. Without this, "ab" followed by "cd" would be
            // recorded as "ab" and then "abcd".
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    void writeNext() {
        // The entry stays in the queue until its write ends, since the operation uses its bytes;
        // push_back on a deque leaves this reference valid. After an error it is not removed, so
        // later sends start nothing.
        Outgoing& out = outbox_.front();
        auto done = [self = this->shared_from_this()](error_code ec, std::size_t = 0) {
            if (ec) return;
            self->outbox_.pop_front();
            if (!self->outbox_.empty()) self->writeNext();
        };
        if (out.kind == Outgoing::Kind::Close) {
            ws_.async_close(websocket::close_reason(websocket::close_code::normal, out.bytes),
                            [done](error_code ec) { done(ec); });
            return;
        }
        ws_.text(out.kind == Outgoing::Kind::Text);
        ws_.async_write(asio::buffer(out.bytes), done);
    }

    WsPeer::Impl& owner_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> outbox_;
    bool accepted_ = false;
};

}  // namespace

void WsPeer::Impl::accept() {
    acceptor.async_accept([this](error_code ec, tcp::socket socket) {
        if (ec) return;
        if (ssl) {
            session = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                *this, std::move(socket), *ssl);
        } else {
            session = std::make_shared<Session<beast::tcp_stream>>(*this, std::move(socket));
        }
        // The newest client takes over the session pointer, and requests posted from outside go to
        // it from then on.
        session->start();
        accept();
    });
}

WsPeer::WsPeer(Tls tls) : impl_(std::make_unique<Impl>()) {
    if (tls == Tls::On) {
        impl_->ssl.emplace(asio::ssl::context::tls_server);
        impl_->ssl->use_certificate_chain_file(certFile());
        impl_->ssl->use_private_key_file(std::string(LUDO_FIXTURES) + "/net/ws-test-key.pem",
                                         asio::ssl::context::pem);
    }
    // The certificate is loaded and the first accept is pending before the thread starts; with no
    // work queued, run() would return at once.
    impl_->accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

WsPeer::~WsPeer() {
    // Frames still queued are abandoned. Joining before impl_ is freed keeps the raw Impl pointers
    // in the handlers valid.
    impl_->io.stop();
    impl_->thread.join();
}

std::string WsPeer::certFile() {
    return std::string(LUDO_FIXTURES) + "/net/ws-test-cert.pem";
}

std::uint16_t WsPeer::port() const {
    return impl_->acceptor.local_endpoint().port();
}

bool WsPeer::hasClient() const {
    return impl_->hasClient;
}

std::vector<std::string> WsPeer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

void WsPeer::sendText(std::string text) {
    asio::post(impl_->io, [impl = impl_.get(), text = std::move(text)]() mutable {
        // Without a session the text is discarded; during a handshake it waits in the session's
        // queue.
        if (impl->session) impl->session->send({Outgoing::Kind::Text, std::move(text)});
    });
}

void WsPeer::sendBinary(std::string bytes) {
    asio::post(impl_->io, [impl = impl_.get(), bytes = std::move(bytes)]() mutable {
        if (impl->session) impl->session->send({Outgoing::Kind::Binary, std::move(bytes)});
    });
}

void WsPeer::close(std::string reason) {
    asio::post(impl_->io, [impl = impl_.get(), reason = std::move(reason)]() mutable {
        // The close frame takes its place in the same queue, so frames requested earlier go out
        // first.
        if (impl->session) impl->session->send({Outgoing::Kind::Close, std::move(reason)});
    });
}

void WsPeer::drop() {
    asio::post(impl_->io, [impl = impl_.get()] {
        if (impl->session) impl->session->drop();
    });
}

}  // namespace VNT::test
