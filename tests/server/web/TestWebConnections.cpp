// The web server's connections: many idle keep-alive connections at once,
// idle and request timeouts, header limits, and the TLS suites it offers.
// Real TLS clients on loopback (Asio over OpenSSL); every wait is bounded
// by a watchdog.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server/web/WebServerFixture.h"

namespace webtest {
namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

constexpr auto kWatchdog = std::chrono::seconds(60);

// A signed GET of the settings as request text, for any number of sends.
std::string settingsRequest(WebTestClient& client, bool keepAlive = true) {
    auto [wire, query] = client.target("/api/v1/appsetting");
    const std::string signature = sign(client.secret(), {}, query);
    return "GET " + wire + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + signature +
           "\r\nToken-Hash: " + signature + "\r\n" + (keepAlive ? "" : "Connection: close\r\n") +
           "\r\n";
}

std::unique_ptr<ssl::context> clientTls(const std::filesystem::path& caFile) {
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
    tls->load_verify_file(caFile.string());
    tls->set_verify_mode(ssl::verify_peer);
    return tls;
}

// One keep-alive connection driven by callbacks on the test's loop; each
// step ends with `done(true)` when it got what it waited for.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    using Done = std::function<void(bool)>;

    Connection(asio::io_context& loop, ssl::context& tls, std::string request)
        : stream_(loop, tls), request_(std::move(request)) {}

    // Connects, shakes hands and asks once (HTTP 200 with its whole body).
    void open(std::uint16_t port, Done done) {
        done_ = std::move(done);
        stream_.lowest_layer().async_connect(
            {asio::ip::make_address("127.0.0.1"), port},
            [self = shared_from_this()](error_code ec) {
                if (ec) return self->finish(false);
                self->stream_.async_handshake(ssl::stream_base::client, [self](error_code ec2) {
                    if (ec2) return self->finish(false);
                    self->ask(std::move(self->done_));
                });
            });
    }
    // Asks once more on the open connection.
    void ask(Done done) {
        done_ = std::move(done);
        writeRecords(0);
    }
    // Reads one more reply without sending anything.
    void awaitReply(Done done) {
        done_ = std::move(done);
        readReply();
    }
    // Waits, sending nothing, until the server closes the connection.
    void awaitClose(Done done) {
        done_ = std::move(done);
        asio::async_read(stream_, in_, asio::transfer_at_least(1),
                         [self = shared_from_this()](error_code ec, std::size_t) {
                             self->finish(self->noteClose(ec));
                         });
    }
    // The status line of the last reply.
    const std::string& status() const { return status_; }
    // True once a read ended because the server closed the connection.
    bool closedByServer() const { return closedByServer_; }

    // Each ask sends the request as `records` TLS records of equal parts.
    void splitInto(int records) { records_ = records; }

  private:
    void writeRecords(int sent) {
        if (sent == records_) return readReply();
        const std::size_t part = request_.size() / static_cast<std::size_t>(records_);
        const std::size_t from = part * static_cast<std::size_t>(sent);
        const std::size_t length = sent + 1 == records_ ? request_.size() - from : part;
        asio::async_write(stream_, asio::buffer(request_.data() + from, length),
                          [self = shared_from_this(), sent](error_code ec, std::size_t) {
                              if (ec) return self->finish(false);
                              self->writeRecords(sent + 1);
                          });
    }
    void readReply() {
        asio::async_read_until(
            stream_, in_, "\r\n\r\n", [self = shared_from_this()](error_code ec, std::size_t n) {
                if (ec) return self->finish(self->noteClose(ec) && false);
                const std::string head(
                    asio::buffers_begin(self->in_.data()),
                    asio::buffers_begin(self->in_.data()) + static_cast<std::ptrdiff_t>(n));
                self->in_.consume(n);
                self->status_ = head.substr(0, head.find("\r\n"));
                const auto at = head.find("Content-Length: ");
                if (at == std::string::npos) return self->finish(false);
                const std::size_t length = std::stoul(head.substr(at + 16));
                const std::size_t have = std::min(length, self->in_.size());
                asio::async_read(self->stream_, self->in_, asio::transfer_exactly(length - have),
                                 [self, length](error_code ec2, std::size_t) {
                                     if (ec2) return self->finish(false);
                                     self->in_.consume(length);
                                     self->finish(self->status_.rfind("HTTP/1.1 200", 0) == 0);
                                 });
            });
    }
    bool noteClose(const error_code& ec) {
        closedByServer_ = ec == asio::error::eof || ec == ssl::error::stream_truncated;
        return closedByServer_;
    }
    void finish(bool ok) {
        if (done_) std::exchange(done_, nullptr)(ok);
    }

    ssl::stream<tcp::socket> stream_;
    std::string request_;
    asio::streambuf in_;
    std::string status_;
    int records_ = 1;
    bool closedByServer_ = false;
    Done done_;
};

// Runs `step` on every connection and the loop until all are done (or the
// watchdog); the number that succeeded.
int onEach(asio::io_context& loop, std::vector<std::shared_ptr<Connection>>& connections,
           const std::function<void(Connection&, Connection::Done)>& step) {
    int succeeded = 0;
    for (auto& c : connections) step(*c, [&succeeded](bool ok) { succeeded += ok ? 1 : 0; });
    loop.restart();
    loop.run_for(kWatchdog);
    return succeeded;
}

using ManyConnectionsTest = WebServerFixture;

TEST_F(ManyConnectionsTest, EveryIdleKeepAliveConnectionIsServed) {
    // Far more connections than the server has threads, all open at once.
    constexpr int kConnections = 200;
    asio::io_context loop;
    auto tls = clientTls(server_->certFile());
    const std::string request = settingsRequest(*client_);
    std::vector<std::shared_ptr<Connection>> connections;
    for (int i = 0; i < kConnections; ++i) {
        connections.push_back(std::make_shared<Connection>(loop, *tls, request));
    }
    const std::uint16_t port = server_->port();
    EXPECT_EQ(onEach(loop, connections, [port](Connection& c, auto done) { c.open(port, done); }),
              kConnections)
        << "first request on each connection";
    // All of them still open: each is answered again, in the reverse order.
    std::reverse(connections.begin(), connections.end());
    EXPECT_EQ(onEach(loop, connections, [](Connection& c, auto done) { c.ask(done); }),
              kConnections)
        << "second request on each connection";
}

class ConnectionLimitsTest : public WebServerFixture {
  protected:
    void adjust(server::web::WebServerSettings& s) override {
        s.idleTimeoutMs = 200;
        s.requestTimeoutMs = 300;
    }
    std::shared_ptr<Connection> connection(asio::io_context& loop, std::string request) {
        if (!tls_) tls_ = clientTls(server_->certFile());
        return std::make_shared<Connection>(loop, *tls_, std::move(request));
    }
    std::unique_ptr<ssl::context> tls_;
};

TEST_F(ConnectionLimitsTest, IdleAndHalfSentRequestsAreClosed) {
    asio::io_context loop;
    std::vector<std::shared_ptr<Connection>> idle = {connection(loop, settingsRequest(*client_))};
    ASSERT_EQ(
        onEach(loop, idle, [this](Connection& c, auto done) { c.open(server_->port(), done); }), 1);
    EXPECT_EQ(onEach(loop, idle, [](Connection& c, auto done) { c.awaitClose(done); }), 1)
        << "an idle keep-alive connection is closed";

    // A request whose headers never end is closed after its deadline, also
    // while it keeps the connection busy.
    std::vector<std::shared_ptr<Connection>> slow = {
        connection(loop, "GET /privacy HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")};
    EXPECT_EQ(
        onEach(loop, slow, [this](Connection& c, auto done) { c.open(server_->port(), done); }), 0);
    EXPECT_TRUE(slow[0]->closedByServer());
    EXPECT_EQ(slow[0]->status(), "") << "closed without a reply";
}

TEST_F(ConnectionLimitsTest, OverLongHeadersAndGarbageAreRefused) {
    asio::io_context loop;
    std::vector<std::shared_ptr<Connection>> connections = {
        connection(loop, "GET /privacy HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " +
                             std::string(40 * 1024, 'x') + "\r\n\r\n"),
        connection(loop, "BREW /pot HTCPCP/1.0\r\n\r\n"),
    };
    onEach(loop, connections, [this](Connection& c, auto done) { c.open(server_->port(), done); });
    EXPECT_EQ(connections[0]->status(), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(connections[1]->status(), "HTTP/1.1 400 Bad Request");
}

TEST_F(ConnectionLimitsTest, AClientThatAsksBeforeSendingABodyIsToldToGoOn) {
    asio::io_context loop;
    const std::string body = "email=a%40b.c";
    std::vector<std::shared_ptr<Connection>> one = {
        connection(loop,
                   "POST /api/v1/forgotpassword HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                   "Content-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n")};
    onEach(loop, one, [this](Connection& c, auto done) { c.open(server_->port(), done); });
    EXPECT_EQ(one[0]->status(), "HTTP/1.1 100 Continue");
}

TEST_F(ManyConnectionsTest, PipelinedRequestsAreAllAnswered) {
    // Three requests sent at once, in one TLS record and in several: the
    // later ones are already there when the first is answered, and must
    // not wait for more bytes to arrive.
    asio::io_context loop;
    auto tls = clientTls(server_->certFile());
    const std::string one = settingsRequest(*client_);
    std::vector<std::shared_ptr<Connection>> connections = {
        std::make_shared<Connection>(loop, *tls, one + one + one),
        std::make_shared<Connection>(loop, *tls, one + one + one)};
    connections[1]->splitInto(9);
    ASSERT_EQ(onEach(loop, connections,
                     [this](Connection& c, auto done) { c.open(server_->port(), done); }),
              2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(onEach(loop, connections, [](Connection& c, auto done) { c.awaitReply(done); }),
                  2)
            << "reply " << i + 2;
    }
}

using TlsSuitesTest = WebServerFixture;

TEST_F(TlsSuitesTest, OnlyForwardSecretAeadSuitesAreOffered) {
    struct Offer {
        const char* name;
        int minVersion;
        int maxVersion;
        const char* ciphers;
        bool accepted;
    };
    const Offer offers[] = {
        {"TLS 1.3", TLS1_3_VERSION, TLS1_3_VERSION, "DEFAULT", true},
        {"TLS 1.2 AES-GCM", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"TLS 1.2 AES-256-GCM", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES256-GCM-SHA384",
         true},
        {"TLS 1.2 ChaCha20", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-CHACHA20-POLY1305", true},
        {"TLS 1.2 CBC-SHA1", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA", false},
        {"TLS 1.2 CBC-SHA256", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA256", false},
        {"TLS 1.2 CBC-SHA384", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES256-SHA384", false},
    };
    for (const auto& offer : offers) {
        auto tls = clientTls(server_->certFile());
        SSL_CTX* ctx = tls->native_handle();
        SSL_CTX_set_min_proto_version(ctx, offer.minVersion);
        SSL_CTX_set_max_proto_version(ctx, offer.maxVersion);
        ASSERT_EQ(SSL_CTX_set_cipher_list(ctx, offer.ciphers), 1) << offer.name;
        asio::io_context loop;
        std::vector<std::shared_ptr<Connection>> one = {
            std::make_shared<Connection>(loop, *tls, settingsRequest(*client_))};
        const int answered =
            onEach(loop, one, [this](Connection& c, auto done) { c.open(server_->port(), done); });
        EXPECT_EQ(answered, offer.accepted ? 1 : 0) << offer.name;
    }
}

}  // namespace
}  // namespace webtest
