// The real app runtime's wiring: every call the board and the lobby make of
// the app reaches a real object (the app's pages open in the web view) or
// the one list of calls whose screens are not built yet, and nothing reaches a hook that does
// nothing; the pending calls a player asks for by clicking say so on screen; the long-lived
// services exist.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "account/DailyBonusView.h"
#include "account/FBController.h"
#include "account/GoogleSigninManager.h"
#include "account/InformationView.h"
#include "account/MessageView.h"
#include "account/ProfileView.h"
#include "account/RateUsPopup.h"
#include "account/SettingView.h"
#include "account/VerificationPanel.h"
#include "ads/AdIntroView.h"
#include "ads/RewardVideoOnLobbyView.h"
#include "app/AppWorld.h"
#include "app/PendingHooks.h"
#include "device/RemoteContentController.h"
#include "device/ShareManager.h"
#include "device/SocialShareView.h"
#include "lobby/LobbyView.h"
#include "session/App.h"
#include "wallet/AddCashPanel.h"
#include "wallet/KycView.h"
#include "wallet/WebViewController.h"
#include "wallet/WithdrawalView.h"

namespace app {
namespace {

using LudoGame::BoardSound;

// Collects the names in the pending table as a set, so the later comparison ignores order and
// repeats.
std::set<std::string> pendingTable() {
    std::set<std::string> calls;
    for (const PendingHook& hook : kPendingHooks) calls.emplace(hook.call);
    return calls;
}

// Calls the hooks of the three interfaces one after another in a started app, then checks where
// each one ended up: the unbound list must be empty, the reported pending calls must equal the
// table, and the fake devices and views must show the rest.
TEST(AppWiring, EveryHookIsBoundOrOnThePendingList) {
    test::AppWorld w;
    ASSERT_TRUE(w.runtime->start().ok());
    // The splash needs running frames to give way to the lobby, and the hooks below are checked
    // against the lobby's screens.
    w.advance(1.0);
    ASSERT_NE(LudoGame::LobbyView::instance, nullptr) << "the splash did not lead to the lobby";

    LudoGame::BoardHooks& board = w.runtime->boardHooks();
    LudoGame::LobbyHooks& lobby = w.runtime->lobbyHooks();
    LudoGame::SettingHooks& settings = w.runtime->settingHooks();
    // Declared outside the lambda so that the picture still exists during the frames that run
    // after the calls.
    platform::ui::Image picture;
    int quits = 0;
    // The quit action must be set before the calls run; without it lobby.quit() would land on the
    // unbound list and fail the check further down.
    w.runtime->setQuit([&] { ++quits; });
    // The order of the calls is part of the test. The web view and browser checks compare
    // addresses by position, and the views expected to be open at the end must not be closed by a
    // later call. A hook added here that is still pending also needs its entry in kPendingHooks.
    const std::vector<std::function<void()>> calls = {
        [&] { board.playSound(BoardSound::pinMoveMusic); },
        [&] { board.vibrate(); },
        [&] { board.refreshMiddleBanner(); },
        [&] { board.showMiddleBanner(); },
        [&] { board.hideMiddleBanner(); },
        [&] { board.showInterstitial(); },
        [&] { board.openSettings(); },
        [&] { board.openInformation(); },
        [&] { board.hideSettingsAndInformation(); },
        [&] { board.setInformationGameName("Play With Friends"); },
        [&] { board.getEmojies([](const std::vector<Emoji>&) {}); },
        [&] { board.loadEmoji("Emoji/3", [](std::string) {}); },
        [&] { board.showMessage("hello"); },
        [&] { board.loadRemotePicture("Texture/Default/play-with-friend.png", &picture); },
        [&] { board.releaseUnusedAssets(); },
        [&] { lobby.refreshMiddleBanner(); },
        [&] { lobby.loadInterstialRewardAd(); },
        [&] { lobby.showAdIntro(100); },
        [&] { lobby.loadAdTwData(); },
        [&] { lobby.initFacebook(); },
        [&] { EXPECT_FALSE(lobby.facebookLoggedIn()); },
        [&] { lobby.facebookLogOut(); },
        [&] { lobby.googleSignOut(); },
        [&] { lobby.openProfile(); },
        [&] { lobby.hideProfile(); },
        [&] { lobby.openSettings(); },
        [&] { lobby.openStore(); },
        [&] { lobby.openAddCash(); },
        [&] { lobby.openInventory(); },
        [&] {
            // Starts as true so that a callback that is never called fails too. The check follows
            // at once, so the answer must come within the call itself, not in a later frame.
            bool loaded = true;
            lobby.requestRewardAd([&](bool ready) { loaded = ready; });
            EXPECT_FALSE(loaded) << "a rewarded ad without an ad controller";
        },
        [&] { lobby.showRewardAd({}, {}); },
        [&] { lobby.hideBottomBanner(); },
        [&] { lobby.showBottomBanner(); },
        [&] { lobby.registerProduct("chips_100"); },
        [&] { lobby.openWebView("https://ludotavolin.example/leaderboard"); },
        [&] { lobby.openBrowser("https://ludotavolin.example/news"); },
        [&] { lobby.buyProduct("chips_100"); },
        [&] { lobby.logEvent("login", "", std::int32_t{0}); },
        [&] { lobby.logEvent("MoreGames", "Version", std::string_view("1.25")); },
        [&] { lobby.quit(); },
        [&] { settings.openLanguage(); },
        [&] { settings.openWebView("https://ludotavolin.example/privacy"); },
        [&] { settings.openStore(); },
        [&] { settings.openKyc(); },
        [&] { settings.openWithdrawal(); },
        [&] { settings.openSupportChat(); },
        [&] { settings.openMail("mailto:support@ludotavolin.example"); },
        [&] { settings.showLogInPanel(); },
        [&] { settings.logOut(); },
    };
    for (const auto& call : calls) call();
    // The calls were made without a frame between them; these frames let the work they started
    // take effect before anything is checked.
    w.advance(0.5);

    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(w.runtime->unboundCalls().calls().empty())
        << "left at a hook that does nothing: " << w.runtime->unboundCalls().calls().front();
    // The comparison works both ways: a reported call that is not in the table fails, and so does
    // a table entry that no call above reaches. When a pending screen gets built, its entry has to
    // leave the table.
    const auto& reported = w.runtime->pendingHooks().reported();
    EXPECT_EQ(std::set<std::string>(reported.begin(), reported.end()), pendingTable())
        << "the pending list and the calls that reach it differ";
    EXPECT_EQ(quits, 1);
    // The app's pages open in the web view, with the player's cookie; only
    // outside pages and mail go to the browser.
    EXPECT_EQ(w.devices.links.opened,
              (std::vector<std::string>{"https://ludotavolin.example/news",
                                        "mailto:support@ludotavolin.example"}));
    // Stops the test unless exactly two pages were opened, because the lines below index into the
    // list.
    ASSERT_EQ(w.devices.webViews.opened.size(), 2u);
    EXPECT_EQ(w.devices.webViews.opened[0].url, "https://ludotavolin.example/leaderboard");
    EXPECT_EQ(w.devices.webViews.opened[1].url, "https://ludotavolin.example/privacy");
    ASSERT_EQ(w.devices.webViews.opened[0].cookies.size(), 1u);
    EXPECT_EQ(w.devices.webViews.opened[0].cookies[0].name, "ua");
    ASSERT_NE(LudoGame::WebViewController::instance, nullptr);
    EXPECT_TRUE(LudoGame::WebViewController::instance->isOpen());
    ASSERT_NE(LudoGame::AddCashPanel::instance, nullptr);
    EXPECT_TRUE(LudoGame::AddCashPanel::instance->node().activeInHierarchy());
    // The information view keeps the name given by setInformationGameName even though it was set
    // after the view had been hidden.
    ASSERT_NE(LudoGame::InformationView::instance, nullptr);
    EXPECT_EQ(LudoGame::InformationView::instance->gameName->text(), "Play With Friends");

    // The long-lived services.
    EXPECT_NE(LudoGame::RemoteContentController::instance, nullptr);
    EXPECT_NE(LudoGame::ProfileView::instance, nullptr);
    EXPECT_NE(LudoGame::SettingView::instance, nullptr);
    EXPECT_NE(LudoGame::VerificationPanel::instance, nullptr);
    EXPECT_NE(LudoGame::GoogleSigninManager::Instance, nullptr);
    EXPECT_NE(LudoGame::FBController::instance, nullptr);
    EXPECT_NE(LudoGame::ShareManager::instance, nullptr);
    EXPECT_NE(LudoGame::SocialShareView::instance, nullptr);
    EXPECT_NE(LudoGame::RateUsPopup::instance, nullptr);
    EXPECT_NE(LudoGame::App::instance, nullptr);
    EXPECT_NE(LudoGame::RewardVideoOnLobbyView::instance, nullptr);
    ASSERT_NE(LudoGame::AdIntroView::instance, nullptr);
    // Only half a second has passed since showAdIntro(100), well within the offer's five-second
    // countdown, so it must still be open.
    EXPECT_TRUE(LudoGame::AdIntroView::instance->shown()) << "the low-coin offer did not open";
}

TEST(AppWiring, LobbyButtonsOpenTheirPageOrSayComingSoon) {
    Settings settings = test::unreachableBackend();
    // The address given here is the one the more-games button must hand to the browser; the rest
    // of the settings still lead to the closed port.
    settings.portalUrl = "https://games.example/";
    test::AppWorld w(settings);
    ASSERT_TRUE(w.runtime->start().ok());
    w.advance(1.0);
    ASSERT_NE(LudoGame::LobbyView::instance, nullptr);
    LudoGame::MessageView* message = LudoGame::MessageView::instance;
    ASSERT_NE(message, nullptr);
    // The dialog exists from the start but stays hidden. Calls that screens make by themselves
    // while the lobby opens must not bring it up; only a player's click may.
    EXPECT_FALSE(message->node().activeInHierarchy())
        << "a pending call a screen made on its own showed a notice";

    ASSERT_TRUE(w.click("moreGamesButton"));
    EXPECT_EQ(w.devices.links.opened, std::vector<std::string>{"https://games.example/"});

    // A file address does not reach the links device: the player gets a message naming it, and the
    // list of opened links keeps its single entry.
    w.runtime->lobbyHooks().openBrowser("file:///etc/passwd");
    w.advance(0.5);
    EXPECT_TRUE(message->node().activeInHierarchy());
    EXPECT_EQ(message->message->text(), "The page could not be opened:\nfile:///etc/passwd");
    EXPECT_EQ(w.devices.links.opened.size(), 1u);
    // Closed by hand, so that the check after the bonus button sees only a message which that
    // button caused.
    message->node().setActive(false);

    // The bonus button opens the daily bonus, with nothing to claim before
    // the server's bonus notice.
    ASSERT_TRUE(w.click("dailyBonusButton"));
    w.advance(0.5);
    ASSERT_NE(LudoGame::DailyBonusView::instance, nullptr);
    EXPECT_TRUE(LudoGame::DailyBonusView::instance->shown());
    EXPECT_FALSE(LudoGame::DailyBonusView::instance->claimReward->interactable());
    EXPECT_FALSE(message->node().activeInHierarchy());
}

// The settings' KYC and withdrawal entries open the lobby's wallet screens;
// where there is no lobby the player is told where to find them.
TEST(AppWiring, SettingsOpenTheWalletScreensOfTheLobby) {
    // The runtime is built but not yet started, so its setting hooks and message dialog are there
    // while the lobby is not.
    test::AppWorld w;
    LudoGame::SettingHooks& settings = w.runtime->settingHooks();
    LudoGame::MessageView* message = LudoGame::MessageView::instance;
    ASSERT_NE(message, nullptr);
    // Runs both entries through pointers to member functions, since each must give the same
    // notice.
    for (const auto open :
         {&LudoGame::SettingHooks::openKyc, &LudoGame::SettingHooks::openWithdrawal}) {
        (settings.*open)();
        w.advance(0.5);
        EXPECT_TRUE(message->node().activeInHierarchy());
        EXPECT_EQ(message->message->text(), AppSettingHooks::kWalletInLobby);
        // Hidden again after each round; otherwise the second entry would pass on the dialog left
        // open by the first.
        message->node().setActive(false);
    }

    // From here on there is a lobby, and the same hooks object must now open the real screens
    // instead of the notice.
    ASSERT_TRUE(w.runtime->start().ok());
    w.advance(1.0);
    ASSERT_NE(LudoGame::LobbyView::instance, nullptr);
    ASSERT_NE(LudoGame::WithdrawalView::instance, nullptr);
    ASSERT_NE(LudoGame::KycView::instance, nullptr);
    settings.openWithdrawal();
    w.advance(0.5);
    EXPECT_TRUE(LudoGame::WithdrawalView::instance->node().activeInHierarchy());
    LudoGame::WithdrawalView::instance->node().setActive(false);

    // A user with a name and a token is put into the app before the KYC screen is opened; the
    // withdrawal screen above opened without this step.
    Ludo::model::User me;
    me.userName = "ravi@example.com";
    me.token = "t";
    LudoGame::App::instance->setUser(me);
    settings.openKyc();
    w.advance(0.5);
    EXPECT_TRUE(LudoGame::KycView::instance->node().activeInHierarchy());
}

}  // namespace
}  // namespace app
