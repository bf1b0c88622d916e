/*
 * Brings up the game server, the billing service, the web server and the housekeeping thread over
 * one data folder, each step feeding the next with what the servers before it actually got. A
 * server that fails to start is tried once more on any free port; if that fails too, those already
 * running are stopped, so a failed start leaves nothing behind. Stopping goes in the reverse
 * order.
 */
#include "server/backend/EmbeddedBackend.h"

#include <system_error>

namespace server::backend {

EmbeddedBackendSettings loopbackBackendSettings(const std::filesystem::path& dataDir,
                                                const std::string& secretKey) {
    EmbeddedBackendSettings s;
    s.dataDir = dataDir;
    s.game.bindAddress = "127.0.0.1";
    s.game.port = 7933;
    s.game.wsPort = 0;  // a WebSocket listener beside it, on any free port
    // Everyone comes from one address here: a limit per address on new
    // accounts or push devices would only stop the machine's own players.
    s.game.lobby.signIn.signUpsPerAddress.freeTries = 1000;
    s.web.pushTokensPerAddress.freeTries = 1000;
    s.web.bindAddress = "127.0.0.1";
    s.web.port = 8443;
    s.web.publicHost = "127.0.0.1";
    s.web.secretKey = secretKey;
    s.billing.bindAddress = "127.0.0.1";
    s.billing.port = 8444;
    return s;
}

EmbeddedBackend::EmbeddedBackend(EmbeddedBackendSettings settings)
    : settings_(std::move(settings)) {}

EmbeddedBackend::~EmbeddedBackend() {
    stop();
}

platform::Status EmbeddedBackend::start() {
    // running() looks at web_, the last server to come up, so a second start while everything is
    // up changes nothing.
    if (running()) return platform::success();
    std::error_code ec;
    std::filesystem::create_directories(settings_.dataDir, ec);
    if (ec) return platform::Error{"cannot create " + settings_.dataDir.string()};
    const std::string database = (settings_.dataDir / "ludo.db").string();

    settings_.game.databasePath = database;
    game_ = std::make_unique<game::GameServer>(settings_.game, clock_);
    if (auto st = game_->start(); !st) {
        // Port 0 already asked for any free port, so a second try would be no different.
        if (settings_.game.port == 0) {
            game_.reset();
            return st;
        }
        // Only a copy gets port 0; settings_ keeps the configured port, and a later start tries
        // that one first.
        auto anyPort = settings_.game;
        anyPort.port = 0;
        game_ = std::make_unique<game::GameServer>(anyPort, clock_);
        if (auto again = game_->start(); !again) {
            game_.reset();
            return again;
        }
    }

    settings_.billing.dataDir = settings_.dataDir.string();
    settings_.billing.publicHost = settings_.web.publicHost;
    billing_ = std::make_unique<billing::BillingServer>(settings_.billing);
    if (auto st = billing_->start(); !st) {
        billing_.reset();
        if (settings_.billing.port != 0) {
            auto anyPort = settings_.billing;
            anyPort.port = 0;
            billing_ = std::make_unique<billing::BillingServer>(anyPort);
            // Overwrites the first failure, so the check below covers both cases: a failed retry,
            // and a first failure with no retry because the port was 0.
            st = billing_->start();
        }
        if (!st) {
            billing_.reset();
            game_->stop();
            game_.reset();
            return st;
        }
    }

    settings_.web.storePublicKeyFile = billing_->publicKeyFile().string();
    settings_.web.packageName = settings_.billing.packageName;
    settings_.web.databasePath = database;
    settings_.web.dataDir = settings_.dataDir.string();
    // Asked of the running server, not the settings: after a fallback the real port differs from
    // the configured 7933.
    settings_.web.gamePort = game_->port();
    settings_.web.startChips = settings_.game.lobby.startChips;
    // A port set by the caller is kept; 0 stands for the game server's own WebSocket listener.
    if (settings_.web.wsPort == 0) settings_.web.wsPort = game_->wsPort();
    web_ = std::make_unique<web::WebServer>(settings_.web);
    if (auto st = web_->start(); !st) {
        web_.reset();
        if (settings_.web.port != 0) {
            auto anyPort = settings_.web;
            anyPort.port = 0;
            web_ = std::make_unique<web::WebServer>(anyPort);
            // The retry's error is dropped; if both attempts fail, the caller gets the first one,
            // still held in st.
            if (!web_->start()) web_.reset();
        }
        if (!web_) {
            billing_->stop();
            billing_.reset();
            game_->stop();
            game_.reset();
            return st;
        }
    }
    // Comes after the last point of failure, so the failure paths above have no thread to end.
    housekeeping_ = std::make_unique<Housekeeping>(database, settings_.dataDir);
    housekeeping_->start();
    return platform::success();
}

void EmbeddedBackend::stop() {
    // Destroying it joins its thread, so no round is still using the database while the servers go
    // down. The null checks below let stop() run after a partial start or a second time.
    housekeeping_.reset();
    if (web_) web_->stop();
    web_.reset();
    if (billing_) billing_->stop();
    billing_.reset();
    if (game_) game_->stop();
    game_.reset();
}

std::uint16_t EmbeddedBackend::gamePort() const {
    return game_ ? game_->port() : 0;
}

std::uint16_t EmbeddedBackend::wsPort() const {
    return game_ ? game_->wsPort() : 0;
}

std::uint16_t EmbeddedBackend::webPort() const {
    return web_ ? web_->port() : 0;
}

std::uint16_t EmbeddedBackend::billingPort() const {
    return billing_ ? billing_->port() : 0;
}

std::string EmbeddedBackend::billingUrl() const {
    return billing_ ? billing_->baseUrl() : std::string();
}

std::string EmbeddedBackend::baseUrl() const {
    return web_ ? web_->baseUrl() : std::string();
}

std::filesystem::path EmbeddedBackend::caFile() const {
    return web_ ? web_->certFile() : std::filesystem::path();
}

}  // namespace server::backend
