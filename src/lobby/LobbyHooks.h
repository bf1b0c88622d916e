#pragma once
// What the lobby and its selection panels ask of screens and services that
// come with other parts of the app: the daily bonus, welcome pop-ups,
// profile, settings, store, add cash, the ad-intro offer, in-house ads, the
// private-table panel, the inventory, the local player set-up, the social
// sign-in controllers, the web view, the external browser, store purchases,
// analytics and quitting. Every call does nothing here; the app passes a
// subclass that reaches the real objects through their `instance`s once
// they exist, so the lobby never checks which of them are there. Main
// thread only.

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
    virtual void refreshMiddleBanner() {}
    virtual void loadInterstialRewardAd() {}
    // The ad-intro offer for `shortfall` chips below 500.
    virtual void showAdIntro(float shortfall) { (void)shortfall; }
    virtual void loadAdTwData() {}

    // --- social sign-in ---
    virtual void initFacebook() {}
    virtual bool facebookLoggedIn() const { return false; }
    virtual void facebookLogOut() {}
    virtual void googleSignOut() {}

    // --- screens of the lobby ---
    virtual void openProfile() {}
    virtual void hideProfile() {}
    virtual void openDailyBonus(const Ludo::model::BonusResponce& bonus) { (void)bonus; }
    virtual void openSettings() {}
    virtual void openStore() {}
    virtual void openAddCash() {}
    virtual void openInventory() {}
    // One welcome pop-up for `item`, placed under `parent`.
    virtual void openWelcome(const Ludo::model::AdTw& item, platform::ui::Node& parent) {
        (void)item;
        (void)parent;
    }
    // The private-table panel: host form, guest form (false while the panel
    // is absent: the caller then shows the table's code), hidden, shown.
    virtual bool showPrivateTableForCreatRoom() { return false; }
    virtual bool showPrivateTableForJoinRoom() { return false; }
    virtual void hidePrivateTable() {}
    virtual bool privateTableActive() const { return false; }

    // --- outside services ---
    virtual void openWebView(std::string_view url) { (void)url; }
    virtual void openBrowser(std::string_view url) { (void)url; }
    virtual void buyProduct(std::string_view productId) { (void)productId; }
    // An analytics event with one integer or text parameter.
    virtual void logEvent(std::string_view name, std::string_view parameter, std::int32_t value) {
        (void)name;
        (void)parameter;
        (void)value;
    }
    virtual void logEvent(std::string_view name, std::string_view parameter,
                          std::string_view value) {
        (void)name;
        (void)parameter;
        (void)value;
    }
    virtual void quit() {}
};

}  // namespace LudoGame
