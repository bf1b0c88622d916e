#pragma once
// An event-driven HTTPS/1.1 server: Asio event loops, Beast's request
// parser, OpenSSL on the non-blocking sockets. A few I/O threads, each
// running its own loop, serve any number of keep-alive connections, so an
// idle connection costs some memory (about 16 KiB) but never a thread.
// Every connection has a keep-alive idle timeout and a deadline for each
// request; headers and bodies have size limits. TLS 1.2 offers only ECDHE
// suites with AES-GCM or ChaCha20-Poly1305; TLS 1.3 its own suites. Every
// reply carries "X-Content-Type-Options: nosniff".
//
// A reply may also be a stream of bytes written as they come (see
// ReplyStream): an idle stream holds no buffers of its own and waits on its
// socket, so that a client that goes away ends it.
//
// Not the routes: each whole request goes to one handler, which runs on the
// connection's I/O thread and must be thread-safe. Requests the server
// refuses itself (too large, malformed) are answered through the refusal
// function. `listen()`, `serve()`, `stop()` and `port()` from one
// controlling thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "server/web/ReplyStream.h"

namespace server::web {

struct HttpsRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query as sent (still escaped)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (names compare without regard to case).
    const std::string* header(std::string_view name) const;
};

struct HttpsReply {
    HttpsReply() = default;
    HttpsReply(int status, std::string contentType, std::string body,
               std::vector<std::pair<std::string, std::string>> headers = {})
        : status(status),
          contentType(std::move(contentType)),
          body(std::move(body)),
          headers(std::move(headers)) {}
    // A stream reply (status 200).
    explicit HttpsReply(std::shared_ptr<ReplyStream> stream) : stream(std::move(stream)) {}

    int status = 200;
    std::string contentType;
    std::string body;
    // Further headers (a redirect's Location, Cache-Control); one holding a
    // line break is left out.
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the reply is a stream: its content type and bytes come from
    // the stream, the connection stays open until either side ends it (no
    // idle or request deadline) and then closes; `body` is ignored.
    std::shared_ptr<ReplyStream> stream;
};

struct HttpsServerSettings {
    std::string bindAddress = "::";  // "::" listens on IPv6 and IPv4
    std::uint16_t port = 0;          // 0 picks a free port
    std::filesystem::path certFile;  // PEM chain
    std::filesystem::path keyFile;   // PEM key
    int threads = 1;
    // A kept-alive connection with no request for this long is closed.
    std::chrono::milliseconds idleTimeout{60000};
    // From a request's first byte to its last (and for writing the reply).
    std::chrono::milliseconds requestTimeout{30000};
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 1024 * 1024;
};

class HttpsServer {
  public:
    using Handler = std::function<HttpsReply(const HttpsRequest&)>;
    // The reply to a request refused before it reached the handler, by its
    // status: 400 malformed, 413 body too large, 431 headers too large, 500
    // the handler failed.
    using Refusal = std::function<HttpsReply(int status)>;

    HttpsServer(HttpsServerSettings settings, Handler handler, Refusal refusal);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Loads the certificate and key and binds (a port in use is refused: no
    // port sharing); connections wait in the backlog until `serve()`.
    platform::Status listen();
    // Starts the I/O threads, which accept and serve.
    void serve();
    // Closes the listener and every connection at once.
    void stop();

    std::uint16_t port() const { return port_; }

  private:
    struct Impl;

    HttpsServerSettings settings_;
    Handler handler_;
    Refusal refusal_;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
};

}  // namespace server::web
