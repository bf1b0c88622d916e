#pragma once
// What the lobby and its selection panels ask of screens and services that
// come with other parts of the app: the daily bonus, welcome pop-ups,
// profile, settings, store, add cash, the ad-intro offer, in-house ads, the
// private-table panel, the inventory, the local player set-up, the social
// sign-in controllers, the web view, the external browser, store purchases,
// analytics and quitting. Every call does nothing here but report itself to
// `unbound` (which does nothing either): tests use these no-ops, the app
// passes a subclass that answers every call, so the lobby never checks which
// screens are there, and the app's wiring test catches a call left here.
// Main thread only.

#include <cstdint>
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
    virtual void openDailyBonus(const Ludo::model::BonusResponce& bonus) {
        (void)bonus;
        unbound("openDailyBonus");
    }
    virtual void openSettings() { unbound("openSettings"); }
    virtual void openStore() { unbound("openStore"); }
    virtual void openAddCash() { unbound("openAddCash"); }
    virtual void openInventory() { unbound("openInventory"); }
    // One welcome pop-up for `item`, placed under `parent`.
    virtual void openWelcome(const Ludo::model::AdTw& item, platform::ui::Node& parent) {
        (void)item;
        (void)parent;
        unbound("openWelcome");
    }
    // The private-table panel: host form, guest form (false while the panel
    // is absent: the caller then shows the table's code), hidden, shown.
    virtual bool showPrivateTableForCreatRoom() {
        unbound("showPrivateTableForCreatRoom");
        return false;
    }
    virtual bool showPrivateTableForJoinRoom() {
        unbound("showPrivateTableForJoinRoom");
        return false;
    }
    virtual void hidePrivateTable() { unbound("hidePrivateTable"); }
    virtual bool privateTableActive() const {
        unbound("privateTableActive");
        return false;
    }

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
