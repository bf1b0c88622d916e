#pragma once
// The reference web server: the app's routes over HTTPS (HttpsServer, a few
// I/O threads for any number of keep-alive connections), sharing the
// backend's SQLite database. Every API request must carry the
// "Authorization" and "Token-Hash" signature of its parameters; a bad or
// missing one is answered 401. A rightly signed request made too far from
// the server's clock, or a form request whose signature was already used,
// gets a refusal the app shows (see ReplayGuard). Request bodies and uploads
// have size limits, files are served only from inside their folders, and
// every fault is answered with a JSON reply (`status` false, `code`,
// `message`).
//
// Not the endpoints' logic (see WebApi). `start()` / `stop()` / accessors
// from one controlling thread; requests run on the server's I/O threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/web/PushHub.h"
#include "server/web/WebServerSettings.h"

namespace server::web {

class WebServer {
  public:
    explicit WebServer(WebServerSettings settings, WallClock wallClock = systemWallClock());
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Makes the certificate when none is configured, opens the database,
    // binds and starts serving.
    platform::Status start();
    void stop();

    std::uint16_t port() const { return port_; }
    // The address the app's `apiBaseUrl` should name, ending with "/".
    const std::string& baseUrl() const { return baseUrl_; }
    // The certificate a client should trust (its CA file).
    const std::filesystem::path& certFile() const { return certFile_; }
    // The push channel (while started): in-process senders such as the game
    // server deliver through it at once.
    PushHub* push();

  private:
    struct Impl;
    platform::Status makeAccountServices(Impl& impl);

    WebServerSettings settings_;
    WallClock wallClock_;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::string baseUrl_;
    std::filesystem::path certFile_;
};

}  // namespace server::web
