#pragma once
// The ad unit settings of a build: whether test units are used and four
// unit sets (test Android, live Android, test iOS, live iOS) of seven units
// each, and the rule that picks a format's unit: the test unit with
// `isTestAd`; else the unit a waterfall entry maps the live unit to; else the
// live unit. Only the Android sets are read. Plain data; any thread.

#include <optional>
#include <string>

#include "session/model/AdRecords.h"

namespace com::tw::ads {

struct AdMobAdUnits {
    std::string bannerAdUnit;
    std::string bannerAdaptiveAdUnit;
    std::string bannerCenterAdUnit;
    std::string interstitialAdUnit;
    std::string rewardedAdUnit;
    std::string rewardedInterstitialAdUnit;
    std::string appOpenAdUnit;
};

struct AdMobAdManagerScriptable {
    bool isTestAd = false;
    AdMobAdUnits testAndroidAdUnits{
        "test/banner",   "test/banner-adaptive",       "test/banner-center", "test/interstitial",
        "test/rewarded", "test/rewarded-interstitial", "test/app-open"};
    AdMobAdUnits androidAdUnits{"house/banner",        "house/banner-adaptive",
                                "house/banner-center", "house/interstitial",
                                "house/rewarded",      "house/rewarded-interstitial",
                                "house/app-open"};
    AdMobAdUnits testIOSAdUnits;
    AdMobAdUnits iOSAdUnits;
};

// The unit of the format whose unit field is `field`.
inline std::string chooseUnit(const AdMobAdManagerScriptable& settings,
                              const std::optional<Mediation>& mediation,
                              std::string AdMobAdUnits::*field) {
    if (settings.isTestAd) return settings.testAndroidAdUnits.*field;
    const std::string& live = settings.androidAdUnits.*field;
    if (mediation) {
        const auto it = mediation->adUnits.find(live);
        if (it != mediation->adUnits.end()) return it->second.id;
    }
    return live;
}

}  // namespace com::tw::ads
