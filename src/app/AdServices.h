#pragma once
// The app's advertising, made once after the shell: the house ad network's
// client over the REST client, the ads' layer on the kept root (ads/ads.json)
// and the `AdController` over them, started at once, told when the device is
// back online (the session's internet event) and when the app pauses and
// resumes (the device state's lifecycle). The bottom banner shows in the
// lobby and is hidden in every other scene. Main thread only; everything given
// must outlive it.

#include <filesystem>
#include <memory>

#include "ads/AdController.h"
#include "ads/AdSurface.h"
#include "ads/HouseAdNetworkClient.h"
#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/AppLifecycle.h"
#include "platform/device/LinkOpener.h"
#include "platform/scene/SceneManager.h"
#include "session/CacheService.h"
#include "session/GameUtil.h"
#include "session/RestClient.h"

namespace app {

class AdServices {
  public:
    struct Services {
        platform::FrameLoop& loop;
        platform::scene::SceneManager& scenes;
        LudoGame::RestClient& rest;
        LudoGame::CacheService& cache;
        LudoGame::PictureServices& pictures;
        platform::device::LinkOpener& links;
        platform::device::AppLifecycle& lifecycle;
        std::filesystem::path layoutFolder;  // holds ads/ads.json
    };

    // An error of the layout leaves the controller without ads to show
    // (every format then fails to show) and is returned by `problem`.
    explicit AdServices(Services services);
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    com::tw::ads::AdController& controller() { return *controller_; }
    const platform::Status& problem() const { return built_; }

  private:
    Services services_;
    com::tw::ads::HouseAdNetworkClient network_;
    com::tw::ads::AdSurface surface_;
    platform::Status built_;
    std::unique_ptr<com::tw::ads::AdController> controller_;
    std::vector<platform::Subscription> events_;
};

}  // namespace app
