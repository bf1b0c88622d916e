/*
 * Runs ad start-up as a chain of timers and callbacks: `start` asks for the waterfall, `init`
 * hands its first entry to the manager, and `started` marks the network ready and queues the first
 * requests. Coming back online or resuming enters that chain again part-way. The remaining
 * operations forward to the manager once they have checked that it exists and, for requests, that
 * the format is switched on. Waterfall and network answers hold a weak pointer to `alive_`, so one
 * that outlives the controller does nothing.
 */
#include "ads/AdController.h"

#include "platform/core/Log.h"

namespace com::tw::ads {

using platform::Log;

namespace {

void call(const Done& done) {
    // Calling an empty `std::function` throws, so callers may pass no callback.
    if (done) done();
}

}  // namespace

AdController::AdController(Services services, std::unique_ptr<AdManager> manager)
    : services_(std::move(services)), manager_(std::move(manager)) {
    instance = this;
}

AdController::~AdController() {
    if (manager_) manager_->dispose({});
    // Cleared only while it still points here, so a controller made later stays registered.
    if (instance == this) instance = nullptr;
}

void AdController::Delay(std::function<void()> action, double seconds) {
    timers_.add(services_.scheduler.after(platform::Seconds(seconds), std::move(action)));
}

void AdController::start() {
    if (!manager_) return;
    Delay(
        [this] {
            // With no waterfall source the network starts with an empty `mediation_`.
            if (!services_.waterfall) return init();
            services_.waterfall(
                [this, alive = std::weak_ptr<int>(alive_)](const std::optional<WaterfallRes>& res) {
                    // `alive_` dies with the controller, so this check must come before any use of
                    // `this`.
                    if (alive.expired()) return;
                    // The first entry as sent wins, whatever its priority.
                    if (res && !res->data.empty()) {
                        mediation_ = res->data.front();
                        for (const auto& [live, unit] : mediation_->adUnits)
                            Log::info("Ad unit " + live + " -> " + unit.id);
                    }
                    // Reached with or without an entry: a missing or empty waterfall does not hold
                    // up the network.
                    init();
                });
        },
        1);
}

void AdController::init() {
    manager_->init(mediation_, [this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) started();
    });
}

void AdController::started() {
    // Set before the delay, so a resume or reconnect during that second already counts as started.
    isInit_ = true;
    Delay(
        [this] {
            scheduleRequests();
            if (isOpenAppAd) {
                manager_->initOpenAppAd();
                manager_->loadOpenAppAd();
            }
            if (isRewardVideo) manager_->initRewardedAd();
            Log::info("AdManager Init success...");
        },
        1);
}

// Staggers the three requests. With the network ready at T this runs at T+1 s, so they go out at
// T+2, T+3 and T+4 s; after a resume at R they go out at R+1, R+2 and R+3 s.
void AdController::scheduleRequests() {
    Delay([this] { RequestBanner(); }, 1);
    Delay([this] { RequestMiddleBanner(); }, 2);
    Delay([this] { RequestFullScreenAd(); }, 3);
}

void AdController::onInternetConnected() {
    if (!manager_) return;
    // Tries the network again with the `mediation_` already at hand; the waterfall is not asked
    // for a second time.
    if (!isInit_) return init();
    // Here and below, only formats the manager reports as unavailable are made again, so a working
    // one is not replaced.
    if (isBottomBanner && !manager_->isAdaptiveBottomBannerAvailable())
        manager_->initAdaptiveBottomBanner();
    if (isMiddleBanner && !manager_->isAdaptiveMiddleBannerAvailable())
        manager_->initAdaptiveMiddleBanner();
    if (isOpenAppAd && !manager_->isOpenAppAvailable()) {
        manager_->initOpenAppAd();
        manager_->loadOpenAppAd();
    }
    if (isInterstial && !manager_->isInterstitialAvailable()) manager_->initInterstitialAd();
}

void AdController::OnApplicationPause(bool paused) {
    if (!manager_) return;
    manager_->OnApplicationPause(paused);
    const std::int64_t now = services_.fileTimeNow ? services_.fileTimeNow() : 0;
    // Ticks to whole seconds, rounded down: 309,000,000 ticks give 30, which is not above the
    // limit, while 310,000,000 give 31 and show the ad. Without a clock both times stay 0 and the
    // ad is never shown from here.
    const std::int64_t away = (now - pauseTime_) / 10'000'000;
    Log::info(std::string("OnApplicationPause ") + (paused ? "paused" : "resumed") +
              " isOpenAppAd " + (isOpenAppAd ? "true" : "false") + " seconds " +
              std::to_string(away));
    if (!paused && isOpenAppAd && away > kLongAbsenceSeconds) {
        manager_->showOpenAppAdIfReady();
        Log::info("Open app call to show");
    } else {
        // Every pause passes through here, so the next absence is measured from its own start even
        // after a long one skipped this line.
        pauseTime_ = now;
    }
    if (!paused && isInit_) scheduleRequests();
}

void AdController::RequestBanner() {
    // The switch is read when the timer fires, so a change made after scheduling still counts.
    if (manager_ && isBottomBanner) manager_->initAdaptiveBottomBanner();
}
void AdController::showBottomBanner() {
    if (manager_) manager_->showAdaptiveBottomBanner();
}
void AdController::hideBottomBanner() {
    if (manager_) manager_->hideAdaptiveBottomBanner();
}
void AdController::refreshBottomBanners() {
    if (manager_) manager_->refreshAdaptiveBottomBanner();
}
void AdController::RequestMiddleBanner() {
    if (!manager_ || !isMiddleBanner) return;
    manager_->initAdaptiveMiddleBanner();
    // Hidden straight after the request, so it stays out of sight until `showMiddleBanner`.
    manager_->hideAdaptiveMiddleBanner();
}
void AdController::showMiddleBanner() {
    if (manager_ && isMiddleBanner) manager_->showAdaptiveMiddleBanner();
}
void AdController::HideMiddleBanner() {
    if (manager_) manager_->hideAdaptiveMiddleBanner();
}
void AdController::refreshMiddleBanner() {
    if (manager_) manager_->refreshAdaptiveMiddleBanner();
}
void AdController::RequestFullScreenAd() {
    if (manager_ && isInterstial) manager_->loadInterstitialAd();
}
void AdController::ShowFullScreenAd() {
    if (manager_) manager_->showInterstitialIfReady();
}

void AdController::RequestRewardAd(Done loaded, Done failed) {
    // Returning here runs neither callback and raises no event.
    if (!manager_ || !isRewardVideo) return;
    manager_->loadRewardedAd(
        [loaded = std::move(loaded)] {
            Log::info("Reward video loaded");
            // Listeners of the shared event hear of the ad before the caller does. Neither handler
            // captures `this`, so both may run after the controller is gone.
            OnRewardVideoLoaded.raise();
            call(loaded);
        },
        [failed = std::move(failed)] {
            Log::info("Reward video failed to load");
            OnRewardVideoLoadFailed.raise();
            call(failed);
        });
}

void AdController::ShowRewardAd(Proof clicked, Proof reward) {
    if (manager_) manager_->showRewardedAdIfReady(std::move(clicked), std::move(reward));
}

bool AdController::IsRewardAdAvailable() const {
    return manager_ && manager_->isRewardAvailable();
}

void AdController::loadInterstialRewardAd(Done loaded, Done failed) {
    if (!manager_ || !isInterstial) return;
    // Only the caller's callbacks hear the outcome; unlike `RequestRewardAd`, no shared event is
    // raised.
    manager_->loadInterstitialRewardedAd(
        [loaded = std::move(loaded)] {
            Log::info("Rewarded interstitial loaded");
            call(loaded);
        },
        [failed = std::move(failed)] {
            Log::info("Rewarded interstitial failed to load");
            call(failed);
        });
}

void AdController::showInterstialRewardAd(Proof clicked, Proof rewarded) {
    if (manager_)
        manager_->showInterstitialRewardedIfReady(std::move(clicked), std::move(rewarded));
}

}  // namespace com::tw::ads
