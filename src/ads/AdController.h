#pragma once
// The app's one entry point for advertising: it fetches the ad waterfall
// (through the API, cached for 24 hours), starts the ad network with the
// first entry, pre-loads the banners and full-screen ads on a fixed
// schedule (1 s after start-up the waterfall; once the network has started,
// 1 s later: bottom banner at +1 s, middle banner at +2 s, interstitial at
// +3 s, and at once the app-open and rewarded ads), makes missing formats
// again when the device is back online, re-requests them on resume, and
// shows an app-open ad after more than 30 s away. Screens call its
// operations; none of them talks to the ad network directly. Each
// operation does nothing before the manager is made, and a switched-off
// format (`isBottomBanner`, ...) is never requested.
//
// One lives for the run (`AdController::instance`), made by the app's
// wiring. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ads/AdManager.h"
#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"

namespace com::tw::ads {

class AdController {
  public:
    static inline AdController* instance = nullptr;

    // Raised when a rewarded ad is ready, and when loading one failed.
    static inline platform::Event<> OnRewardVideoLoaded;
    static inline platform::Event<> OnRewardVideoLoadFailed;

    static constexpr std::int64_t kLongAbsenceSeconds = 30;

    struct Services {
        platform::Scheduler& scheduler;
        // Asks for the waterfall and calls back with it (or nothing).
        std::function<void(std::function<void(const std::optional<WaterfallRes>&)>)> waterfall;
        // UTC file time: 100-nanosecond ticks since 1601-01-01.
        std::function<std::int64_t()> fileTimeNow;
    };

    AdController(Services services, std::unique_ptr<AdManager> manager);
    ~AdController();
    AdController(const AdController&) = delete;
    AdController& operator=(const AdController&) = delete;

    bool isBottomBanner = true;
    bool isMiddleBanner = true;
    bool isInterstial = true;
    bool isRewardVideo = true;
    bool isRewardInterstialVideo = true;
    bool isOpenAppAd = true;

    bool isInit() const { return isInit_; }
    const std::optional<Mediation>& mediation() const { return mediation_; }
    AdManager* adManager() const { return manager_.get(); }

    // Start-up: the waterfall 1 s from now, then the network.
    void start();
    // The device is online again.
    void onInternetConnected();
    // The app went to the background (true) or came back (false).
    void OnApplicationPause(bool paused);

    void RequestBanner();
    void showBottomBanner();
    void hideBottomBanner();
    void refreshBottomBanners();
    void RequestMiddleBanner();
    void showMiddleBanner();
    void HideMiddleBanner();
    void refreshMiddleBanner();
    void RequestFullScreenAd();
    void ShowFullScreenAd();
    void RequestRewardAd(Done loaded, Done failed);
    void ShowRewardAd(Proof clicked, Proof reward);
    bool IsRewardAdAvailable() const;
    void loadInterstialRewardAd(Done loaded, Done failed);
    void showInterstialRewardAd(Proof clicked, Proof rewarded);
    // Runs `action` once after `seconds` of scaled game time.
    void Delay(std::function<void()> action, double seconds);

  private:
    void init();
    void started();
    void scheduleRequests();

    Services services_;
    std::unique_ptr<AdManager> manager_;
    std::optional<Mediation> mediation_;
    bool isInit_ = false;
    std::int64_t pauseTime_ = 0;
    platform::TimerGroup timers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace com::tw::ads
