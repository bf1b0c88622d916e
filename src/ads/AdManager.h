#pragma once
// The ad network interface of the ad controller, in the shape of the phone
// build's ad service: banners (bottom and middle), interstitial, rewarded,
// rewarded interstitial and app-open ads. `HouseAdManager` implements it
// over an `AdNetwork` and draws the ads on the app's own UI tree. The reward
// callbacks carry the network's token for the reward claim. Absent callbacks
// are skipped. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "session/model/AdRecords.h"

namespace com::tw::ads {

// What a rewarded ad hands the caller: the network's token of the reward
// earned (completion) or of the click.
struct AdProof {
    std::string token;
};

using Done = std::function<void()>;
using Proof = std::function<void(const AdProof&)>;

class AdManager {
  public:
    virtual ~AdManager() = default;

    virtual void init(const std::optional<Mediation>& mediation, Done done) = 0;
    virtual void dispose(Done done) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual void initAdaptiveBottomBanner() = 0;
    virtual void showAdaptiveBottomBanner() = 0;
    virtual void hideAdaptiveBottomBanner() = 0;
    virtual bool isAdaptiveBottomBannerAvailable() const = 0;
    virtual void refreshAdaptiveBottomBanner() = 0;

    virtual void initAdaptiveMiddleBanner() = 0;
    virtual void showAdaptiveMiddleBanner() = 0;
    virtual void hideAdaptiveMiddleBanner() = 0;
    virtual bool isAdaptiveMiddleBannerAvailable() const = 0;
    virtual void refreshAdaptiveMiddleBanner() = 0;

    virtual void initInterstitialAd() = 0;
    virtual void loadInterstitialAd() = 0;
    virtual void showInterstitialIfReady() = 0;
    virtual bool isInterstitialAvailable() const = 0;

    virtual void loadInterstitialRewardedAd(Done loaded, Done failed) = 0;
    virtual void showInterstitialRewardedIfReady(Proof clicked, Proof rewarded) = 0;

    virtual void initRewardedAd() = 0;
    virtual void loadRewardedAd(Done loaded, Done failed) = 0;
    virtual void showRewardedAdIfReady(Proof clicked, Proof rewarded) = 0;
    virtual bool isRewardAvailable() const = 0;

    virtual void initOpenAppAd() = 0;
    virtual void loadOpenAppAd() = 0;
    virtual void showOpenAppAdIfReady() = 0;
    virtual bool isOpenAppAvailable() const = 0;
};

}  // namespace com::tw::ads
