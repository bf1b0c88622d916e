#include "app/LocalBackend.h"

#include "platform/content/BuiltInCatalogue.h"

namespace app {

platform::Result<std::unique_ptr<server::backend::EmbeddedBackend>> startLocalBackend(
    const std::filesystem::path& folder, Settings& settings) {
    auto backendSettings = server::backend::loopbackBackendSettings(folder, settings.secretKey);
    backendSettings.game.codec = {settings.isGZip, settings.isEncrypt, settings.encryptKey};
    // Board themes for the app's remote catalogue: an index.json and its
    // files dropped here are served under "content/".
    std::error_code error;
    std::filesystem::create_directories(folder / "content", error);
    if (!error) backendSettings.web.contentDir = (folder / "content").string();
    backendSettings.web.promotionDir = promotionPictures().string();
    auto backend = std::make_unique<server::backend::EmbeddedBackend>(std::move(backendSettings));
    if (auto started = backend->start(); !started) {
        return platform::Error{"the local backend did not start: " + started.error()};
    }
    pointSettingsAt(*backend, settings);
    return backend;
}

std::filesystem::path promotionPictures() {
    return platform::content::builtInContentFolder() / "Texture" / "Promo";
}

void pointSettingsAt(const server::backend::EmbeddedBackend& backend, Settings& settings) {
    settings.isLocal = true;
    settings.apiBaseUrl = backend.baseUrl();
    settings.apiBaseUrlLocal = backend.baseUrl();
    settings.host = backend.host();
    settings.hostLocal = backend.host();
    settings.tcpPort = backend.gamePort();
    settings.caFile = backend.caFile().string();
}

}  // namespace app
