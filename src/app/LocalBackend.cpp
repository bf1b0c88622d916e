#include "app/LocalBackend.h"

namespace app {

platform::Result<std::unique_ptr<server::backend::EmbeddedBackend>> startLocalBackend(
    const std::filesystem::path& folder, Settings& settings,
    const std::filesystem::path& promotionArt) {
    auto backendSettings = server::backend::loopbackBackendSettings(folder, settings.secretKey);
    backendSettings.game.codec = {settings.isGZip, settings.isEncrypt, settings.encryptKey};
    backendSettings.game.lobby.cashGame = settings.cashGame;
    // Board themes for the app's remote catalogue: an index.json and its
    // files dropped here are served under "content/".
    std::error_code error;
    std::filesystem::create_directories(folder / "content", error);
    if (!error) backendSettings.web.contentDir = (folder / "content").string();
    backendSettings.web.promotionDir = promotionArt.string();
    // The social sign-in clients: the app's ids when set, else the backend's
    // own, which the app then takes.
    if (!settings.webClientId.empty()) backendSettings.web.googleClientId = settings.webClientId;
    if (!settings.facebookAppId.empty()) backendSettings.web.facebookAppId = settings.facebookAppId;
    settings.webClientId = backendSettings.web.googleClientId;
    settings.facebookAppId = backendSettings.web.facebookAppId;
    auto backend = std::make_unique<server::backend::EmbeddedBackend>(std::move(backendSettings));
    if (auto started = backend->start(); !started) {
        return platform::Error{"the local backend did not start: " + started.error()};
    }
    pointSettingsAt(*backend, settings);
    return backend;
}

void pointSettingsAt(const server::backend::EmbeddedBackend& backend, Settings& settings) {
    settings.isLocal = true;
    settings.apiBaseUrl = backend.baseUrl();
    settings.apiBaseUrlLocal = backend.baseUrl();
    settings.host = backend.host();
    settings.hostLocal = backend.host();
    settings.tcpPort = backend.gamePort();
    settings.caFile = backend.caFile().string();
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
