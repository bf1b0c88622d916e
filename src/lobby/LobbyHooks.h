#pragma once
// What the lobby and its panels ask of screens and services that come with
// other parts of the app: profile, settings, store, add cash, the ad-intro
// offer, in-house ads, rewarded ads and the bottom banner, the inventory,
// the social sign-in controllers, the web view, the external browser, store
// purchases and products, analytics and quitting. Every call does nothing
// here but report itself to `unbound` (which does nothing either; an ad
// request answers that no ad is ready): tests use these no-ops, the app
// passes a subclass that answers every call, so the lobby never checks which
// screens are there, and the app's wiring test catches a call left here.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Node.h"
#include "session/model/AdRecords.h"
#include "session/model/MatchRecords.h"

namespace LudoGame {

class LobbyHooks {
  public:
    virtual ~LobbyHooks() = default;

    // --- ads ---
    virtual void refreshMiddleBanner() { unbound("refreshMiddleBanner"); }
    virtual void loadInterstialRewardAd() { unbound("loadInterstialRewardAd"); }
    // The ad-intro offer for `shortfall` chips below 500.
    virtual void showAdIntro(float shortfall) {
        (void)shortfall;
        unbound("showAdIntro");
    }
    virtual void loadAdTwData() { unbound("loadAdTwData"); }

    // --- social sign-in ---
    virtual void initFacebook() { unbound("initFacebook"); }
    virtual bool facebookLoggedIn() const {
        unbound("facebookLoggedIn");
        return false;
    }
    virtual void facebookLogOut() { unbound("facebookLogOut"); }
    virtual void googleSignOut() { unbound("googleSignOut"); }

    // --- screens of the lobby ---
    virtual void openProfile() { unbound("openProfile"); }
    virtual void hideProfile() { unbound("hideProfile"); }
    virtual void openSettings() { unbound("openSettings"); }
    virtual void openStore() { unbound("openStore"); }
    virtual void openAddCash() { unbound("openAddCash"); }
    virtual void openInventory() { unbound("openInventory"); }

    // --- rewarded ads and the bottom banner ---
    // Loads a rewarded ad: `done(true)` once one is ready, `done(false)` when
    // none is.
    virtual void requestRewardAd(std::function<void(bool loaded)> done) {
        unbound("requestRewardAd");
        if (done) done(false);
    }
    // Shows the loaded rewarded ad: `rewarded` once it was watched to the
    // end, `clicked` when it was tapped, each with the ad network's token.
    using AdTokenAction = std::function<void(const std::string& adToken)>;
    virtual void showRewardAd(AdTokenAction rewarded, AdTokenAction clicked) {
        (void)rewarded;
        (void)clicked;
        unbound("showRewardAd");
    }
    virtual void hideBottomBanner() { unbound("hideBottomBanner"); }
    virtual void showBottomBanner() { unbound("showBottomBanner"); }

    // --- outside services ---
    virtual void openWebView(std::string_view url) {
        (void)url;
        unbound("openWebView");
    }
    virtual void openBrowser(std::string_view url) {
        (void)url;
        unbound("openBrowser");
    }
    virtual void buyProduct(std::string_view productId) {
        (void)productId;
        unbound("buyProduct");
    }
    // Makes a product that a promotion sells known to the store's billing.
    virtual void registerProduct(std::string_view productId) {
        (void)productId;
        unbound("registerProduct");
    }
    // An analytics event with one integer or text parameter.
    virtual void logEvent(std::string_view name, std::string_view parameter, std::int32_t value) {
        (void)name;
        (void)parameter;
        (void)value;
        unbound("logEvent");
    }
    virtual void logEvent(std::string_view name, std::string_view parameter,
                          std::string_view value) {
        (void)name;
        (void)parameter;
        (void)value;
        unbound("logEvent");
    }
    virtual void quit() { unbound("quit"); }

  protected:
    // Every call above that a subclass leaves as it is lands here, named.
    virtual void unbound(std::string_view hook) const { (void)hook; }
};

}  // namespace LudoGame
