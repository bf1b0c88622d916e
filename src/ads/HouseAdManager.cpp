/*
 * Passes the calls of the AdManager interface on to six format objects that do the loading and
 * showing. init creates all six together, so a null formats_ means it has not run yet, and the
 * guards in the other methods test just that. The formats work with the network, surface and clock
 * gathered in services_.
 */
#include "ads/HouseAdManager.h"

namespace com::tw::ads {

// The network is held by reference, so it must outlive this manager.
HouseAdManager::HouseAdManager(AdNetwork& network, AdSurface& surface, NowMs nowMs,
                               AdMobAdManagerScriptable settings)
    : services_{network, surface, std::move(nowMs)}, settings_(std::move(settings)) {}

void HouseAdManager::init(const std::optional<Mediation>& mediation, Done done) {
    // Resolves one format's unit id through chooseUnit. For example, with test ads off and a
    // mediation entry for "house/rewarded", the rewarded format gets that entry's id; without an
    // entry it gets "house/rewarded" itself.
    const auto unit = [&](std::string AdMobAdUnits::*field) {
        return chooseUnit(settings_, mediation, field);
    };
    // The formats are built before the network starts, so done can already load ads even if the
    // network calls it immediately. A second init replaces the whole set, along with whatever the
    // old objects held.
    formats_ = std::make_unique<Formats>(Formats{
        BannerAdManager(services_, BannerPlace::Bottom, unit(&AdMobAdUnits::bannerAdaptiveAdUnit)),
        BannerAdManager(services_, BannerPlace::Middle, unit(&AdMobAdUnits::bannerCenterAdUnit)),
        InterstitialAdManager(services_, unit(&AdMobAdUnits::interstitialAdUnit)),
        RewardedAdManager(services_, unit(&AdMobAdUnits::rewardedAdUnit)),
        RewardedInterstitialAdManager(services_, unit(&AdMobAdUnits::rewardedInterstitialAdUnit)),
        AppOpenAdManager(services_, unit(&AdMobAdUnits::appOpenAdUnit)),
    });
    services_.network.initialize(std::move(done));
}

void HouseAdManager::dispose(Done done) {
    if (done) done();
}

void HouseAdManager::initAdaptiveBottomBanner() {
    if (formats_) formats_->bottom.load();
}
void HouseAdManager::showAdaptiveBottomBanner() {
    if (formats_) formats_->bottom.show();
}
void HouseAdManager::hideAdaptiveBottomBanner() {
    if (formats_) formats_->bottom.hide();
}
bool HouseAdManager::isAdaptiveBottomBannerAvailable() const {
    return formats_ && formats_->bottom.available();
}

void HouseAdManager::initAdaptiveMiddleBanner() {
    if (!formats_) return;
    formats_->middle.load();
    // Hiding after the load keeps the middle banner off the screen until showAdaptiveMiddleBanner
    // asks for it; the bottom banner has no such step. A refresh takes this same path and so ends
    // hidden too.
    formats_->middle.hide();
}
void HouseAdManager::showAdaptiveMiddleBanner() {
    if (formats_) formats_->middle.show();
}
void HouseAdManager::hideAdaptiveMiddleBanner() {
    if (formats_) formats_->middle.hide();
}
bool HouseAdManager::isAdaptiveMiddleBannerAvailable() const {
    return formats_ && formats_->middle.available();
}

void HouseAdManager::loadInterstitialAd() {
    if (formats_) formats_->interstitial.load();
}
void HouseAdManager::showInterstitialIfReady() {
    if (formats_) formats_->interstitial.show();
}
bool HouseAdManager::isInterstitialAvailable() const {
    return formats_ && formats_->interstitial.held();
}

void HouseAdManager::loadInterstitialRewardedAd(Done, Done) {
    if (formats_) formats_->rewardedInterstitial.load();
}
void HouseAdManager::showInterstitialRewardedIfReady(Proof clicked, Proof rewarded) {
    if (formats_) formats_->rewardedInterstitial.show(std::move(clicked), std::move(rewarded));
}

void HouseAdManager::loadRewardedAd(Done loaded, Done failed) {
    if (!formats_) {
        // Answers at once, before returning, so a caller waiting for either callback is not left
        // hanging when init has not run.
        if (failed) failed();
        return;
    }
    formats_->rewarded.load(std::move(loaded), std::move(failed));
}
void HouseAdManager::showRewardedAdIfReady(Proof clicked, Proof rewarded) {
    if (formats_) formats_->rewarded.show(std::move(clicked), std::move(rewarded));
}
bool HouseAdManager::isRewardAvailable() const {
    return formats_ && formats_->rewarded.held();
}

void HouseAdManager::initOpenAppAd() {
    if (formats_) formats_->appOpen.load();
}
void HouseAdManager::showOpenAppAdIfReady() {
    if (formats_) formats_->appOpen.show();
}
bool HouseAdManager::isOpenAppAvailable() const {
    // Asks fresh, where the interstitial and rewarded checks ask held.
    return formats_ && formats_->appOpen.fresh();
}

HouseAdManager::Units HouseAdManager::units() const {
    if (!formats_) return {};
    // The values fill Units by position, so their order must match the order of its members.
    return {formats_->bottom.unitId(),
            formats_->middle.unitId(),
            formats_->interstitial.unitId(),
            formats_->rewarded.unitId(),
            formats_->rewardedInterstitial.unitId(),
            formats_->appOpen.unitId()};
}

}  // namespace com::tw::ads
