/*
 * Starts the game and web servers inside the app and makes the app's settings match them. Values
 * flow both ways: startLocalBackend first copies secrets, codec flags and sign-in ids from the
 * settings into the backend's configuration, and once the servers run, pointSettingsAt writes
 * their addresses and ports back. The caller owns the returned backend, while startUpReport only
 * reads from one.
 */
#include "app/LocalBackend.h"

namespace app {

platform::Result<std::unique_ptr<server::backend::EmbeddedBackend>> startLocalBackend(
    const std::filesystem::path& folder, const std::filesystem::path& themes, Settings& settings,
    const std::filesystem::path& promotionArt) {
    auto backendSettings = server::backend::loopbackBackendSettings(folder, settings.secretKey);
    // The codec takes the app's own compression and encryption flags and key, since both ends of
    // the game connection must encode messages alike.
    backendSettings.game.codec = {settings.isGZip, settings.isEncrypt, settings.encryptKey};
    backendSettings.game.lobby.cashGame = settings.cashGame;
    // The downloadable board themes are the app's remote content, their
    // thumbnails the shop items' pictures.
    backendSettings.web.contentDir = (themes / "content").string();
    backendSettings.web.inventoryDir = (themes / "inventory").string();
    backendSettings.web.promotionDir = promotionArt.string();
    // The social sign-in clients: the app's ids when set, else the backend's
    // own, which the app then takes.
    if (!settings.webClientId.empty()) backendSettings.web.googleClientId = settings.webClientId;
    if (!settings.facebookAppId.empty()) backendSettings.web.facebookAppId = settings.facebookAppId;
    // Copying back leaves an id the app had set unchanged and fills an empty one from the
    // backend's default. It has to come before the move below, which gives backendSettings away.
    settings.webClientId = backendSettings.web.googleClientId;
    settings.facebookAppId = backendSettings.web.facebookAppId;
    auto backend = std::make_unique<server::backend::EmbeddedBackend>(std::move(backendSettings));
    // On failure the backend is destroyed on return and the addresses in settings stay as they
    // were, but the two sign-in ids above have already been written.
    if (auto started = backend->start(); !started) {
        return platform::Error{"the local backend did not start: " + started.error()};
    }
    // Runs only after a successful start, because the ports in use may differ from the usual ones
    // when those are taken.
    pointSettingsAt(*backend, settings);
    return backend;
}

void pointSettingsAt(const server::backend::EmbeddedBackend& backend, Settings& settings) {
    settings.isLocal = true;
    settings.apiBaseUrl = backend.baseUrl();
    // The plain and the local address get the same value, so code reading either one reaches this
    // backend.
    settings.apiBaseUrlLocal = backend.baseUrl();
    settings.host = backend.host();
    settings.hostLocal = backend.host();
    settings.tcpPort = backend.gamePort();
    // A port of 0 keeps the configured wsPort, whose allowed range starts at 1.
    if (backend.wsPort() != 0) settings.wsPort = backend.wsPort();
    settings.caFile = backend.caFile().string();
    settings.billingUrl = backend.billingUrl();
    settings.identityProvider = backend.baseUrl() + "idp";
}

std::string startUpReport(const std::filesystem::path& dataFolder,
                          const server::backend::EmbeddedBackend* backend,
                          const Settings& settings) {
    std::string out = "data folder: " + dataFolder.string() + "\n";
    if (backend) {
        out += "embedded backend: game server " + backend->host() + ":" +
               std::to_string(backend->gamePort()) + ", web server " + backend->baseUrl() +
               " (database and certificate in " + backend->dataDir().string() + ")\n";
    } else {
        out +=
            "web server: " + (settings.isLocal ? settings.apiBaseUrlLocal : settings.apiBaseUrl) +
            " (game server as its settings name)\n";
    }
    return out;
}

}  // namespace app
