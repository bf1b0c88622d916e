#pragma once
// What the board and the lobby ask of the app, answered by the objects the
// app has: the sound manager's effects and vibration, the message dialog,
// the game-information dialog, the ad controller's banners and full-screen
// ads, catalogue pictures through GameUtil, the emoji list (ApiManager) and
// pictures (the content controller), the screens' "release unused assets",
// the in-app web view for the app's pages, the browser for outside pages,
// the wallet's add cash and quitting. Every call
// is answered here: the calls whose screens are not built yet go to
// `PendingHooks`, which logs them and tells the player, and the base hooks'
// `unbound` is reported as an error. Each object is reached when it is
// called. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "account/SettingHooks.h"
#include "account/lang/TextKeys.h"
#include "app/PendingHooks.h"
#include "board/BoardHooks.h"
#include "lobby/LobbyHooks.h"
#include "platform/device/LinkOpener.h"
#include "platform/scene/SceneManager.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"

namespace app {

// Calls that reached a base hook: none in a correctly wired app.
class UnboundCalls {
  public:
    void report(std::string_view call);
    const std::vector<std::string>& calls() const { return calls_; }

  private:
    std::vector<std::string> calls_;
};

class AppBoardHooks final : public LudoGame::BoardHooks {
  public:
    struct Services {
        platform::scene::SceneManager& scenes;
        LudoGame::LocalStore& store;
        PendingHooks& pending;
        UnboundCalls& unbound;
        LudoGame::GameUtil* gameUtil = nullptr;
    };
    explicit AppBoardHooks(Services services) : services_(services) {}

    void playSound(LudoGame::BoardSound sound) override;
    void vibrate() override;
    void refreshMiddleBanner() override;
    void showMiddleBanner() override;
    void hideMiddleBanner() override;
    void showInterstitial() override;
    void openSettings() override;
    void openInformation() override;
    void hideSettingsAndInformation() override;
    void setInformationGameName(std::string_view name) override;
    void getEmojies(std::function<void(const std::vector<Emoji>&)> done) override;
    void loadEmoji(std::string_view prefabId, std::function<void(std::string)> done) override;
    void showMessage(std::string_view text) override;
    void loadRemotePicture(std::string_view keySuffix, platform::ui::Image* target) override;
    void releaseUnusedAssets() override { services_.scenes.releaseUnusedAssets(); }

  protected:
    void unbound(std::string_view hook) const override;

  private:
    void pending(std::string_view hook);

    Services services_;
};

class AppLobbyHooks final : public LudoGame::LobbyHooks {
  public:
    // Followed by the page's address.
    static constexpr lang::Key kPageNotOpened = lang::Key::page_not_opened;

    AppLobbyHooks(PendingHooks& pending, UnboundCalls& unbound, platform::device::LinkOpener& links)
        : pending_(pending), unbound_(unbound), links_(links) {}

    // What quitting does (the front end's quit); until it is set, quitting
    // is reported as unbound.
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

    void refreshMiddleBanner() override;
    void loadInterstialRewardAd() override;
    void showAdIntro(float shortfall) override;
    // The in-house promotions of the run (AdTwView).
    void loadAdTwData() override;
    void initFacebook() override;
    bool facebookLoggedIn() const override;
    void facebookLogOut() override;
    void googleSignOut() override;
    void openProfile() override;
    void hideProfile() override;
    void openSettings() override;
    void openStore() override;
    void openAddCash() override;
    void openInventory() override;
    // No rewarded ad is ready until the ad controller exists.
    void requestRewardAd(std::function<void(bool)> done) override;
    void showRewardAd(AdTokenAction rewarded, AdTokenAction clicked) override;
    void hideBottomBanner() override;
    void showBottomBanner() override;
    void openWebView(std::string_view url) override;
    void openBrowser(std::string_view url) override { openLink(url); }
    void buyProduct(std::string_view productId) override;
    void registerProduct(std::string_view productId) override;
    void logEvent(std::string_view, std::string_view, std::int32_t) override {
        pending("logEvent");
    }
    void logEvent(std::string_view, std::string_view, std::string_view) override {
        pending("logEvent");
    }
    void quit() override;

  protected:
    void unbound(std::string_view hook) const override;

  private:
    void pending(std::string_view hook) const;
    // A page that does not open is said so in the message dialog.
    void openLink(std::string_view url);

    PendingHooks& pending_;
    UnboundCalls& unbound_;
    platform::device::LinkOpener& links_;
    std::function<void()> quit_;
};

// What the settings screen asks of the rest of the app: the lobby's login
// panel and log-out (a bare log-out of the session and its token where
// there is no lobby, as on a board), the in-app web view, the wallet's KYC
// and withdrawal screens (the lobby's), the mail composer, and the screens
// that are not built yet through `PendingHooks`.
class AppSettingHooks final : public LudoGame::SettingHooks {
  public:
    static constexpr std::string_view kLogInFromLobby = "Please log in from the lobby.";
    static constexpr std::string_view kWalletInLobby = "Please open it from the lobby.";

    AppSettingHooks(PendingHooks& pending, platform::device::LinkOpener& links,
                    LudoGame::LocalStore& store)
        : pending_(pending), links_(links), store_(store) {}

    void openLanguage() override;
    void openWebView(std::string_view url) override;
    void openStore() override;
    void openKyc() override;
    void openWithdrawal() override;
    void openSupportChat() override;
    void openMail(std::string_view mailto) override;
    void showLogInPanel() override;
    void logOut() override;

  private:
    void pending(std::string_view hook) const;

    PendingHooks& pending_;
    platform::device::LinkOpener& links_;
    LudoGame::LocalStore& store_;
};

// Opens `url`; a page that does not open is said so in the message dialog.
void openOrSay(platform::device::LinkOpener& links, std::string_view url);

}  // namespace app
