/*
 * Builds the web objects from one another, then hands out pointers to its own members through
 * attach() and startUp(), so their receivers must stop using them before this object is destroyed.
 */
#include "app/WebServices.h"

#include "session/ServerManager.h"

namespace app {

namespace {

LudoGame::RestClient::Settings restSettings(const Settings& s) {
    return {s.isLocal ? s.apiBaseUrlLocal : s.apiBaseUrl, s.secretKey, s.storePage};
}

}  // namespace

// Initialisation follows the declaration order in the class: encrypt_ and clock_ come before
// cache_, and rest_ before the API, picture and settings objects that take it.
WebServices::WebServices(Services services, const Settings& settings)
    : encrypt_(settings.cacheCipher),
      cache_(services.preferences, encrypt_, clock_),
      http_(services.loop, {settings.caFile}),
      device_(platform::device::desktopDeviceFacts(LUDO_APP_VERSION)),
      rest_({services.loop, http_, device_, clock_}, restSettings(settings)),
      api_({rest_, services.store, cache_, app_}),
      pictures_({rest_, services.preferences, clock_}, std::move(services.imageFolder)),
      gameUtil_(cache_),
      appSettings_(rest_) {
    gameUtil_.setPictureServices(&pictures_);
    gameUtil_.setInventoryService(&api_);
}

WebServices::~WebServices() = default;

void WebServices::attach(LudoGame::ServerManager& session) {
    session.setRestClient(&rest_);
}

LudoGame::StartUpServices WebServices::startUp() {
    LudoGame::StartUpServices services;
    services.settings = &appSettings_;
    services.installReport = &installReport_;
    return services;
}

}  // namespace app
