#pragma once
// `AdManager` over an `AdNetwork`, with the ads drawn by an `AdSurface`: the
// six format objects (AdFormats), made with their unit ids when `init` runs
// (AdUnitSettings). Before `init` every call does nothing (a rewarded load
// calls `failed`). `dispose` and `OnApplicationPause` do nothing more.
// Main thread only.

#include <memory>

#include "ads/AdFormats.h"
#include "ads/AdManager.h"
#include "ads/AdUnitSettings.h"

namespace com::tw::ads {

class HouseAdManager final : public AdManager {
  public:
    HouseAdManager(AdNetwork& network, AdSurface& surface, NowMs nowMs,
                   AdMobAdManagerScriptable settings = {});

    void init(const std::optional<Mediation>& mediation, Done done) override;
    void dispose(Done done) override;
    void OnApplicationPause(bool) override {}

    void initAdaptiveBottomBanner() override;
    void showAdaptiveBottomBanner() override;
    void hideAdaptiveBottomBanner() override;
    bool isAdaptiveBottomBannerAvailable() const override;
    void refreshAdaptiveBottomBanner() override { initAdaptiveBottomBanner(); }

    void initAdaptiveMiddleBanner() override;
    void showAdaptiveMiddleBanner() override;
    void hideAdaptiveMiddleBanner() override;
    bool isAdaptiveMiddleBannerAvailable() const override;
    void refreshAdaptiveMiddleBanner() override { initAdaptiveMiddleBanner(); }

    void initInterstitialAd() override { loadInterstitialAd(); }
    void loadInterstitialAd() override;
    void showInterstitialIfReady() override;
    bool isInterstitialAvailable() const override;

    void loadInterstitialRewardedAd(Done loaded, Done failed) override;
    void showInterstitialRewardedIfReady(Proof clicked, Proof rewarded) override;

    void initRewardedAd() override {}
    void loadRewardedAd(Done loaded, Done failed) override;
    void showRewardedAdIfReady(Proof clicked, Proof rewarded) override;
    bool isRewardAvailable() const override;

    void initOpenAppAd() override;
    void loadOpenAppAd() override {}
    void showOpenAppAdIfReady() override;
    bool isOpenAppAvailable() const override;

    // The unit ids the formats use (empty before `init`).
    struct Units {
        std::string bottom, middle, interstitial, rewarded, rewardedInterstitial, appOpen;
    };
    Units units() const;

  private:
    struct Formats {
        BannerAdManager bottom;
        BannerAdManager middle;
        InterstitialAdManager interstitial;
        RewardedAdManager rewarded;
        RewardedInterstitialAdManager rewardedInterstitial;
        AppOpenAdManager appOpen;
    };

    FormatServices services_;
    AdMobAdManagerScriptable settings_;
    std::unique_ptr<Formats> formats_;
};

}  // namespace com::tw::ads
