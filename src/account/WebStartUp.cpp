/*
 * Forwards the two start-up requests to the REST client and ApiManager: reply and error text both
 * reach the one callback, the error wrapped in platform::Error, and a missing user is reported as
 * id 0.
 */
#include "account/WebStartUp.h"

#include "session/ApiManager.h"
#include "session/App.h"

namespace LudoGame {

void RestAppSettings::getAppSetting(Done done) {
    rest_.wsGet(
        rest_.siteUrl().GAME_SETTING_URL, [done](const std::string& body) { done(body); },
        [done](const std::string& error) { done(platform::Error{error}); });
}

void ApiInstallReport::referralInstall() {
    if (!ApiManager::instance) return;
    const App* app = App::instance;
    const std::int32_t userId = app && app->user() ? app->user()->id : 0;
    ApiManager::instance->referralInstall(userId);
}

}  // namespace LudoGame
