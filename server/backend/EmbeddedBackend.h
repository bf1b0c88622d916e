#pragma once
// The whole reference backend inside another program (the app's embedded
// default, tests): the game server and the web server on loopback, on their
// own threads, over one database in their own data folder, with the web
// server's certificate made there on first start, and beside them the app
// store's billing stand-in with its own database and signing key.
//
// `start()` runs the game server (with a WebSocket listener on a free port
// unless the settings say otherwise), the billing service (whose public key
// the web server is given), then the web server, whose settings reply names
// the game server's actual ports, and the housekeeping thread; a configured
// port that is taken falls back to any free one. `stop()` stops all of them
// and is safe to call twice. start/stop/accessors from one controlling
// thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/core/Time.h"
#include "server/backend/Housekeeping.h"
#include "server/billing/BillingServer.h"
#include "server/game/GameServer.h"
#include "server/web/WebServer.h"

namespace server::backend {

struct EmbeddedBackendSettings {
    std::filesystem::path dataDir;
    game::GameServerSettings game;
    web::WebServerSettings web;
    billing::BillingSettings billing;
};

// Loopback on every server, the usual ports (7933, 8443, 8444; WebSocket on
// any free port), the databases, certificate and keys in `dataDir`, and the
// signing secret the app uses.
EmbeddedBackendSettings loopbackBackendSettings(const std::filesystem::path& dataDir,
                                                const std::string& secretKey);

class EmbeddedBackend {
  public:
    explicit EmbeddedBackend(EmbeddedBackendSettings settings);
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    platform::Status start();
    void stop();
    bool running() const { return web_ != nullptr; }

    std::uint16_t gamePort() const;
    // The game server's WebSocket listener; 0 when it has none.
    std::uint16_t wsPort() const;
    std::uint16_t webPort() const;
    std::uint16_t billingPort() const;
    // The app's `billingUrl`, ending with "/".
    std::string billingUrl() const;
    // The app's `apiBaseUrl` (and `apiBaseUrlLocal`), ending with "/".
    std::string baseUrl() const;
    // The certificate the app trusts through its CA-file setting.
    std::filesystem::path caFile() const;
    // The folder of its database and certificate.
    const std::filesystem::path& dataDir() const { return settings_.dataDir; }
    // The game server's host, as the settings reply names it.
    const std::string& host() const { return settings_.web.publicHost; }

  private:
    EmbeddedBackendSettings settings_;
    platform::SystemClock clock_;
    std::unique_ptr<game::GameServer> game_;
    std::unique_ptr<web::WebServer> web_;
    std::unique_ptr<billing::BillingServer> billing_;
    std::unique_ptr<Housekeeping> housekeeping_;
};

}  // namespace server::backend
