/*
 * Assembles the advertising side of the app and feeds it the events it depends on. The constructor
 * builds the network client and the display surface, hands both to a manager, and gives the
 * manager to the controller together with callbacks for the waterfall request and the clock.
 * Connection, pause, resume and scene events are then forwarded to the controller, which is
 * started last, once these subscriptions are in place.
 */
#include "app/AdServices.h"

#include "account/ConstantsScene.h"
#include "ads/HouseAdManager.h"
#include "session/ApiManager.h"
#include "session/ConstantsPKeys.h"
#include "session/ServerManager.h"

namespace app {

namespace {

// The application id the waterfall is asked for.
constexpr const char* kAppId = "com.tavolinworks.ludo.android";
// 1970-01-01 in 100-nanosecond ticks since 1601-01-01.
constexpr std::int64_t kUnixEpochFileTime = 116'444'736'000'000'000;

}  // namespace

// The declaration order of the members matters: surface_ must exist before built_ calls build on
// it. events_ is declared after controller_, so the subscriptions are destroyed before the
// controller they call.
AdServices::AdServices(Services services)
    : services_(std::move(services)),
      network_(services_.rest),
      surface_({services_.loop.scheduler(), &services_.pictures, &services_.links}),
      built_(surface_.build(services_.scenes.keptRoot(),
                            services_.layoutFolder / "ads" / "ads.json")) {
    LudoGame::RestClient& rest = services_.rest;
    LudoGame::CacheService& cache = services_.cache;
    auto manager = std::make_unique<com::tw::ads::HouseAdManager>(network_, surface_,
                                                                  [&rest] { return rest.nowMs(); });
    // The controller's clock runs in 100-nanosecond ticks: one millisecond is 10,000 of them, so a
    // server time of 1,000 ms becomes 10,000,000 plus the epoch offset, 116,444,736,010,000,000.
    controller_ = std::make_unique<com::tw::ads::AdController>(
        com::tw::ads::AdController::Services{
            services_.loop.scheduler(),
            [&cache](auto done) {
                auto* api = LudoGame::ApiManager::instance;
                // With no API manager the request is still answered, with an empty result, so the
                // controller is not left waiting.
                if (!api) return done(std::nullopt);
                const auto spent =
                    cache.getCache(LudoGame::Constants::PKeys::_10MinSpendOnGame.key);
                // A missing cache entry counts as not played, and so does any value but "Y".
                const bool played = spent && *spent == "Y";
                api->getAdsWaterfall(kAppId, played, played, std::move(done));
            },
            [&rest] { return rest.nowMs() * 10'000 + kUnixEpochFileTime; }},
        std::move(manager));
    events_.push_back(LudoGame::ServerManager::OnInternetConnect.subscribe(
        [this] { controller_->onInternetConnected(); }));
    events_.push_back(
        services_.lifecycle.paused.subscribe([this] { controller_->OnApplicationPause(true); }));
    events_.push_back(
        services_.lifecycle.resumed.subscribe([this] { controller_->OnApplicationPause(false); }));
    // The bottom banner runs along the lobby's foot only: on a board it would
    // cover the bottom seat's controls.
    events_.push_back(services_.scenes.sceneLoaded.subscribe([this](const std::string& scene) {
        if (scene == LudoGame::Constants::Scene::LOBBY_SCENE) {
            controller_->showBottomBanner();
        } else {
            controller_->hideBottomBanner();
        }
    }));
    controller_->start();
}

}  // namespace app
