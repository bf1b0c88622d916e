/*
 * Moves ads from the network to the surface. A full-screen format fills `ad_` through `request`,
 * shows it through `present`, and lets the surface's events drop it and, in some formats, load the
 * next. Clicks and rewards go through `prove`, which runs the caller's callback only once the
 * network has returned a token. Banners stand apart: they can be reloaded at any time and use a
 * generation number to tell the current load from older ones. Network answers check `alive_`
 * before they touch the object.
 */
#include "ads/AdFormats.h"

#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "platform/core/Log.h"

namespace com::tw::ads {

using platform::Log;

namespace {

void call(const Done& done) {
    // Callers may leave a callback out; calling an empty `std::function` would throw.
    if (done) done();
}

}  // namespace

// --- banners ---

BannerAdManager::BannerAdManager(FormatServices services, BannerPlace place, std::string unitId)
    : s_(services), place_(place), unitId_(std::move(unitId)) {}

void BannerAdManager::load() {
    Log::info("Creating banner view");
    s_.surface.removeBanner(place_);
    // Set before the answer, so a banner still on its way counts as available.
    view_ = true;
    // Numbers each load. If a second load starts before the first is answered, the first answer
    // carries 1 while `generation_` is 2 and is ignored, so its failure cannot clear `view_` for
    // the newer banner.
    const std::uint64_t generation = ++generation_;
    // Done before the request, so the place is already hidden however soon the answer comes.
    if (place_ == BannerPlace::Middle) s_.surface.setBannerVisible(place_, false);
    Log::info("Loading banner ad.");
    const AdFormat format = place_ == BannerPlace::Bottom ? AdFormat::Banner : AdFormat::Middle;
    s_.network.load(
        format, unitId_,
        [this, generation, alive = std::weak_ptr<int>(alive_)](platform::Result<AdCreative> ad) {
            // The order matters: `generation_` is a member and may be read only once the object is
            // known to be alive.
            if (alive.expired() || generation != generation_) return;
            if (!ad) {
                view_ = false;
                Log::info("Banner view failed to load an ad with error : " + ad.error());
                return;
            }
            Log::info("Banner view loaded an ad with response : " + ad->id);
            s_.surface.setBanner(place_, *ad, [] { Log::info("Banner view was clicked."); });
        });
}

// Also before a banner exists: one that loads later keeps the choice.
void BannerAdManager::show() {
    s_.surface.setBannerVisible(place_, true);
}

void BannerAdManager::hide() {
    s_.surface.setBannerVisible(place_, false);
}

// --- full screen ---

FullScreenAd::FullScreenAd(FormatServices services, AdFormat format, std::string unitId)
    : s_(services), format_(format), unitId_(std::move(unitId)) {}

void FullScreenAd::request(Done loaded, std::function<void(const std::string&)> failed) {
    // A call ignored here runs neither `loaded` nor `failed`.
    if (ad_ || loading_) return;
    // Set before the network call, so an answer given during that call can clear it again.
    loading_ = true;
    s_.network.load(format_, unitId_,
                    [this, loaded = std::move(loaded), failed = std::move(failed),
                     alive = std::weak_ptr<int>(alive_)](platform::Result<AdCreative> ad) {
                        if (alive.expired()) return;
                        // Cleared before the callbacks run, so a `failed` handler may request
                        // again at once.
                        loading_ = false;
                        if (!ad) {
                            if (failed) failed(ad.error());
                            return;
                        }
                        // Stored before `loaded` runs, so that callback already finds the ad held.
                        ad_ = std::move(*ad);
                        call(loaded);
                    });
}

void FullScreenAd::present(AdSurface::FullScreenEvents events) {
    // Needs a held ad: the callers check `held()` or `fresh()` first, as `*ad_` on an empty
    // optional is undefined. The copy outlives `drop()`, so a click or reward reported after the
    // ad is dropped can still be proved.
    onScreen_ = ad_;
    s_.surface.showFullScreen(*ad_, std::move(events));
}

void FullScreenAd::prove(ProofKind kind, Proof callback) {
    // An empty callback ends it before the network is asked. The show methods rely on this to make
    // each callback count once.
    if (!onScreen_ || !callback) return;
    // Owns the callback until the token arrives. On failure the callback is not run, so nothing is
    // claimed without a token.
    auto done = [callback = std::move(callback), alive = std::weak_ptr<int>(alive_),
                 kind](platform::Result<std::string> token) {
        if (alive.expired()) return;
        if (!token) {
            Log::error("The ad network did not vouch for the ad: " + token.error());
            // A watched video that earns nothing is told; a click's is not.
            if (kind == ProofKind::Reward)
                LudoGame::dialog::showMessage(lang::text(lang::Key::reward_not_confirmed));
            return;
        }
        callback(AdProof{*token});
    };
    if (kind == ProofKind::Reward) {
        s_.network.completed(*onScreen_, std::move(done));
    } else {
        s_.network.clicked(*onScreen_, std::move(done));
    }
}

// --- interstitial ---

InterstitialAdManager::InterstitialAdManager(FormatServices s, std::string unitId)
    : FullScreenAd(s, AdFormat::Interstitial, std::move(unitId)) {}

void InterstitialAdManager::load() {
    // `request` makes the same check; this one keeps the log from announcing a load that will not
    // happen.
    if (held()) return;
    Log::info("Loading the interstitial ad.");
    request([] { Log::info("Interstitial loaded."); },
            [](const std::string& e) {
                Log::info("Failed to load the Interstitial ad. (reason: " + e + ")");
            });
}

void InterstitialAdManager::show() {
    // Also refuses while another full-screen ad is up; the held ad is then kept for a later call.
    if (!held() || s_.surface.fullScreenShowing()) {
        Log::error("Interstitial ad is not ready yet.");
        return;
    }
    Log::info("Showing interstitial ad.");
    present({.opened = [] { Log::info("Interstitial ad full screen content opened."); },
             .clicked = [] { Log::info("Interstitial ad was clicked."); },
             .rewarded = {},
             .closed =
                 [this] {
                     // Drop first: `load` returns at once while an ad is held.
                     drop();
                     load();
                 },
             .failed =
                 [this](const std::string& e) {
                     Log::error("Interstitial ad failed to open full screen content: " + e);
                     drop();
                     load();
                 }});
}

// --- rewarded ---

RewardedAdManager::RewardedAdManager(FormatServices s, std::string unitId)
    : FullScreenAd(s, AdFormat::Rewarded, std::move(unitId)) {}

void RewardedAdManager::load(Done loaded, Done failed) {
    if (held()) {
        call(loaded);
        return;
    }
    request(
        [loaded] {
            Log::info("Reward Ad Loaded.....");
            call(loaded);
        },
        [failed](const std::string& e) {
            Log::info("Failed to load the ad. (reason: " + e + ")");
            call(failed);
        });
}

void RewardedAdManager::show(Proof clicked, Proof rewarded) {
    // Kept as members so the surface's handlers can take them out on first use. Each call replaces
    // the pair from the one before.
    onRewardClick_ = std::move(clicked);
    onRewardReceived_ = std::move(rewarded);
    if (!held() || s_.surface.fullScreenShowing()) {
        Log::info("ShowRewardedAd is failed.");
        return;
    }
    present({.opened = {},
             .clicked =
                 [this] {
                     // Once per ad: the handler goes with its first click.
                     prove(ProofKind::Click, std::exchange(onRewardClick_, {}));
                     Log::info("Rewarded ad was clicked.");
                 },
             .rewarded = [this] { prove(ProofKind::Reward, std::exchange(onRewardReceived_, {})); },
             .closed = [this] { drop(); },
             .failed =
                 [this](const std::string& e) {
                     Log::error("Rewarded ad failed to open full screen content: " + e);
                     drop();
                 }});
}

// --- rewarded interstitial ---

RewardedInterstitialAdManager::RewardedInterstitialAdManager(FormatServices s, std::string unitId)
    : FullScreenAd(s, AdFormat::RewardedInterstitial, std::move(unitId)) {}

void RewardedInterstitialAdManager::load() {
    if (held()) return;
    request({},
            [](const std::string& e) { Log::info("Failed to load the ad. (reason: " + e + ")"); });
}

void RewardedInterstitialAdManager::show(Proof clicked, Proof rewarded) {
    if (!held() || s_.surface.fullScreenShowing()) return;
    // Dropped as soon as it opens. The click and reward handlers still work, because `prove` reads
    // `onScreen_` and not `ad_`.
    present({.opened = [this] { drop(); },
             .clicked =
                 [this, clicked = std::move(clicked)]() mutable {
                     // Harmless when the ad is already dropped: resetting an empty optional does
                     // nothing.
                     drop();
                     prove(ProofKind::Click, std::exchange(clicked, {}));
                 },
             .rewarded =
                 [this, rewarded = std::move(rewarded)]() mutable {
                     // `std::exchange` empties the captured callback, which is why the lambda is
                     // mutable. A repeated event then hands `prove` an empty callback, and the
                     // network is not asked twice.
                     prove(ProofKind::Reward, std::exchange(rewarded, {}));
                 },
             .closed = [this] { drop(); },
             .failed =
                 [this](const std::string& e) {
                     Log::error("Rewarded interstitial failed to open full screen content: " + e);
                     drop();
                     load();
                 }});
}

// --- app-open ---

AppOpenAdManager::AppOpenAdManager(FormatServices s, std::string unitId)
    : FullScreenAd(s, AdFormat::AppOpen, std::move(unitId)) {}

bool AppOpenAdManager::fresh() const {
    // The expiry moment itself is too late. An ad that arrived at 1,000 ms expires at 14,401,000
    // ms: it is fresh at 14,400,999 and stale one millisecond later.
    return held() && s_.nowMs() < expiry_;
}

void AppOpenAdManager::load() {
    if (fresh()) return;
    // An expired ad still counts as held and would make `request` return, so it goes first.
    drop();
    // The lifetime runs from the ad's arrival, not from the request.
    request([this] { expiry_ = s_.nowMs() + kLifetimeMs; },
            [](const std::string& e) { Log::info("Failed to load the ad. (reason: " + e + ")"); });
}

void AppOpenAdManager::show() {
    // `isShowingAd_` is set only when the surface reports the ad open; the surface's own check
    // covers other formats.
    if (!fresh() || isShowingAd_ || s_.surface.fullScreenShowing()) return;
    present({.opened = [this] { isShowingAd_ = true; },
             .clicked = [] { Log::info("App open ad was clicked."); },
             .rewarded = {},
             .closed =
                 [this] {
                     // An ad just closed may still be fresh, and `load` would then keep it instead
                     // of fetching another.
                     drop();
                     isShowingAd_ = false;
                     load();
                 },
             .failed =
                 [this](const std::string& e) {
                     Log::error("App open ad failed to open full screen content: " + e);
                     drop();
                     load();
                 }});
}

}  // namespace com::tw::ads
