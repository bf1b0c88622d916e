// The lobby against a scripted game server and an HTTPS peer on loopback:
// the connection lamp, the version check, the play guards in their order,
// the session event handlers, the welcome pop-ups and the reward coins.

#include <gtest/gtest.h>

#include "account/ConfirmView.h"
#include "lobby/AppSettingView.h"
#include "lobby/LobbyWorld.h"
#include "lobby/OnlineView.h"
#include "lobby/SceneController.h"
#include "platform/anim/TweenEngine.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;
using platform::ui::Color;

// A missing lamp gives the clear colour, so a comparison with a lamp colour fails instead of
// crashing.
Color lamp(LobbyWorld& w) {
    auto* image = w.find<platform::ui::Image>("onlineindigator");
    return image ? image->color() : Color::clear();
}

// Looks at the whole chain of parents: an active node under a hidden panel is not shown, and
// neither is a missing one.
bool shown(platform::ui::Node* node) {
    return node && node->activeInHierarchy();
}

// Red stands for no connection, yellow for a connection without a user, and green for a connection
// with one. The test goes through all three and back to red.
TEST(LobbyView, LampFollowsConnectionAndUser) {
    LobbyWorld w;
    w.peer.addAccount("token-1", {"", "ravi", "token-1"});
    w.open();
    EXPECT_EQ(lamp(w), LobbyView::kLampRed);

    w.connect();
    EXPECT_EQ(lamp(w), LobbyView::kLampYellow);

    // The account was registered under the token itself with an empty password, so this is a login
    // by token.
    w.session->login("LUDO_LOBBY", "token-1", "");
    ASSERT_TRUE(w.runUntil([&] { return w.app.user().has_value(); }));
    // App has the user at this point; a few more frames let the view catch up.
    w.runFrames(3);
    EXPECT_EQ(lamp(w), LobbyView::kLampGreen);
    EXPECT_EQ(w.text("fullName"), "Player ravi");
    EXPECT_TRUE(shown(w.node("logOutButton")));
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::ACCESS_TOKEN), "token-1");

    w.peer.dropClient();
    // The client learns of the drop only when it next reads its socket, so the lamp is waited for
    // and not checked at once.
    ASSERT_TRUE(w.runUntil([&] { return lamp(w) == LobbyView::kLampRed; }));
}

// Chips and diamonds are floats, and their texts follow suit: 12.5 keeps its fraction, while ten
// million turns into exponent form. The user is set before opening, so this is the header's first
// fill and not an update.
TEST(LobbyView, HeaderShowsFloatTextsOfTheSignedInUser) {
    LobbyWorld w;
    Ludo::model::User user;
    user.fullName = "Asha";
    user.totalAmount = 12.5f;
    user.diamondAmount = 10'000'000.0f;
    w.app.setUser(user);
    w.open();
    EXPECT_EQ(w.text("fullName"), "Asha");
    EXPECT_EQ(w.text("chips"), "12.5");
    EXPECT_EQ(w.text("diamonds"), "1E+07");
    EXPECT_TRUE(shown(w.node("logOutButton")));
}

// The text has to be a number as a whole. Anything else, such as a second dot, letters or nothing,
// gives 0 and not the part that could be read.
TEST(LobbyView, VersionText) {
    EXPECT_FLOAT_EQ(LobbyView::parseVersion("1.25"), 1.25f);
    EXPECT_FLOAT_EQ(LobbyView::parseVersion("1.2.3"), 0.0f);
    EXPECT_FLOAT_EQ(LobbyView::parseVersion("beta"), 0.0f);
    EXPECT_FLOAT_EQ(LobbyView::parseVersion(""), 0.0f);
}

// One row: the app's version, the server's limits, and the dialog they should lead to.
struct VersionCase {
    const char* appVersion;
    float minVersion;
    float maxVersion;
    const char* message;  // "" when no dialog opens
    // Tells an optional update, which can be cancelled, from a required one.
    bool cancelShown;
};

// Below the minimum the update is required: 1.25 against 2.0 has no cancel button. "1.2.3" reads
// as 0, which is below 0.5, so it is refused even though the maximum is 0. Between the limits,
// 1.25 against 1.0 and 1.5, the update is only offered. A version equal to both limits, or above
// the maximum, opens nothing.
TEST(LobbyView, VersionCheckOpensTheRightForm) {
    const VersionCase cases[] = {
        {"1.25", 2.0f, 3.0f, "Your game is very old.\n Please update game for playing.", false},
        {"1.2.3", 0.5f, 0.0f, "Your game is very old.\n Please update game for playing.", false},
        {"1.25", 1.0f, 1.5f, "New update is available.\nUpdate your game.", true},
        {"1.25", 1.25f, 1.25f, "", false},
        {"1.25", 0.0f, 1.0f, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.appVersion) + " " + std::to_string(c.minVersion) + " " +
                     std::to_string(c.maxVersion));
        // A new world for each row, so that neither the settings nor an open dialog carries over
        // to the next.
        LobbyWorld w(true, c.appVersion);
        w.setSettings(c.minVersion, c.maxVersion);
        w.open();
        auto* dialog = AppSettingView::instance;
        ASSERT_NE(dialog, nullptr);
        if (*c.message == '\0') {
            EXPECT_FALSE(dialog->node().activeSelf());
            continue;
        }
        ASSERT_TRUE(dialog->node().activeSelf());
        EXPECT_EQ(dialog->message->text(), c.message);
        EXPECT_TRUE(dialog->updateButton->node().activeSelf());
        EXPECT_EQ(dialog->cancelButton->node().activeSelf(), c.cancelShown);
    }
}

// Cancelling changes the settings held by App, not the dialog. That is why the choice outlasts the
// view and a new lobby finds limits of 0.
TEST(LobbyView, CancelZeroesTheLimitsForTheRestOfTheRun) {
    LobbyWorld w;
    w.setSettings(1.0f, 2.0f);
    w.open();
    auto* dialog = AppSettingView::instance;
    ASSERT_TRUE(dialog->node().activeSelf());
    dialog->cancelButton->click();
    w.shell.advance(0.5);
    EXPECT_FALSE(dialog->node().activeSelf());
    EXPECT_EQ(w.app.gameSettingData()->data->minVersion, 0.0f);
    EXPECT_EQ(w.app.gameSettingData()->data->maxVersion, 0.0f);

    // A reopened lobby stays quiet.
    w.open();
    EXPECT_FALSE(AppSettingView::instance->node().activeSelf());
}

// setSettings fills in just the limits, the maintenance flag and the message, so the button falls
// back on the store address given to the REST client. The dialog stays open after the click,
// because the version is still too old to play.
TEST(LobbyView, UpdateOpensTheApkAddressOrTheStorePage) {
    LobbyWorld w;
    w.setSettings(2.0f, 3.0f);
    w.open();
    AppSettingView::instance->updateButton->click();
    EXPECT_TRUE(w.hooks.called("openBrowser https://store/app"));
    EXPECT_TRUE(AppSettingView::instance->node().activeSelf());
}

// No settings are set before the opening, so the lobby has to ask for them. A minimum of 5 against
// version 1.25 shows that the check runs when the answer arrives and not just at the start.
TEST(LobbyView, SettingsAreFetchedWhenAbsentAndCheckedOnArrival) {
    LobbyWorld w;
    w.web.on("GET", "/api/v1/appsetting",
             testpeer::Reply{200, R"({"status":true,"data":{"minVersion":5,"maxVersion":6}})"});
    w.open();
    ASSERT_TRUE(w.runUntil([&] { return w.app.gameSettingData().has_value(); }));
    w.runFrames(2);
    ASSERT_TRUE(AppSettingView::instance->node().activeSelf());
    EXPECT_EQ(AppSettingView::instance->message->text(),
              "Your game is very old.\n Please update game for playing.");
}

// The failure is kept silently and shown when the player asks for online play. The session is not
// connected here, yet the message names the failed request and not the lost connection.
TEST(LobbyView, AFailedSettingsRequestIsWhatOnlinePlayIsToldLater) {
    LobbyWorld w;
    w.web.on("GET", "/api/v1/appsetting", testpeer::Reply{404, "missing"});
    w.signIn();
    LobbyView& lobby = w.open();
    ASSERT_TRUE(w.runUntil([&] { return w.web.count() >= 1; }));
    // The request has been counted by the peer, but its answer still has to reach the client;
    // these frames let that happen.
    w.runFrames(10);
    EXPECT_EQ(w.message(), "") << "the opening itself stays quiet (offline play needs nothing)";
    lobby.playClassicClick();
    // The base URL ends in a slash that the message leaves out, so the last character is cut off.
    const std::string base = w.web.baseUrl().substr(0, w.web.baseUrl().size() - 1);
    EXPECT_EQ(w.message(), "The game's server at " + base + " answered 404 Not Found.");
    EXPECT_FALSE(w.app.gameSettingData().has_value());
}

// --- play guards ---

TEST(LobbyView, OnlinePlayWithoutConnectionShowsTheMessageOnly) {
    LobbyWorld w;
    // Settings with limits of 0 and a signed-in user satisfy the other guards, leaving the
    // connection as the one that stops play.
    w.setSettings(0, 0);
    w.signIn();
    LobbyView& lobby = w.open();
    for (auto play : {&LobbyView::playClassicClick, &LobbyView::playTurboOnlineClick,
                      &LobbyView::playClassicFriendClick}) {
        // Set anew for each action, so the check below proves that a refused play leaves the game
        // type alone.
        lobby.gameType = LobbyView::GameType::Local;
        (lobby.*play)();
        EXPECT_EQ(w.message(), "Connection lost \n Please check your Connection");
        EXPECT_EQ(lobby.gameType, LobbyView::GameType::Local);
        EXPECT_FALSE(lobby.selectColorAndPlayerPanel->shown());
        EXPECT_FALSE(lobby.PrivateTablePlayerSeclectPanel->shown());
    }
}

TEST(LobbyView, OnlinePlayWithoutSettingsFetchesThemAndReloadsTheLobby) {
    LobbyWorld w;
    w.web.on("GET", "/api/v1/appsetting", testpeer::Reply{404, "missing"});
    w.signIn();
    w.open();
    w.connect();
    // The opening's fetch has to be over before the reply is changed; otherwise it could pick up
    // the good answer and the click would have nothing to fetch.
    ASSERT_TRUE(w.runUntil([&] { return w.web.count() >= 1; }));  // the opening's fetch
    w.runFrames(5);
    w.web.on("GET", "/api/v1/appsetting",
             testpeer::Reply{200, R"({"status":true,"data":{"servers":[]}})"});
    // Opening the lobby has already logged a "LobbyScene"; the list is emptied so that the next
    // entry must come from the reload.
    w.loadedScenes.clear();

    // The view is reached through its instance and not through a kept reference, because the
    // reload replaces it.
    LobbyView::instance->playClassicClick();
    EXPECT_TRUE(w.loaderShown());
    EXPECT_FALSE(LobbyView::instance->selectColorAndPlayerPanel->shown());
    ASSERT_TRUE(w.runUntil([&] { return !w.loadedScenes.empty(); }));
    EXPECT_EQ(w.loadedScenes.front(), "LobbyScene");
    EXPECT_TRUE(w.app.gameSettingData().has_value());
    // The click that fetched the settings does not go on to start a game; the player chooses again
    // in the reloaded lobby.
    EXPECT_TRUE(w.requests("GameListRequest").empty());
}

// A missing message and an empty one both give the standard text, while any other text is shown as
// it came.
TEST(LobbyView, MaintenanceStopsOnlinePlayButNotOfflinePlay) {
    for (const auto& [message, shownText] :
         {std::pair<std::optional<std::string>, std::string>{
              std::nullopt, "Game is under maintenance\n try after sometime"},
          {std::string(""), "Game is under maintenance\n try after sometime"},
          {std::string("Back at six"), "Back at six"}}) {
        LobbyWorld w;
        w.setSettings(0, 0, true, message);
        w.signIn();
        LobbyView& lobby = w.open();
        w.connect();
        lobby.playTurboOnlineClick();
        auto* dialog = AppSettingView::instance;
        ASSERT_TRUE(dialog->node().activeSelf());
        EXPECT_EQ(dialog->message->text(), shownText);
        // The maintenance form has an OK button alone: there is nothing to update, and nothing to
        // put off.
        EXPECT_FALSE(dialog->updateButton->node().activeSelf());
        EXPECT_FALSE(dialog->cancelButton->node().activeSelf());
        EXPECT_TRUE(dialog->okButton->node().activeSelf());
        EXPECT_FALSE(lobby.selectColorAndPlayerPanel->shown());

        // Play against the computer opens its panel under the same settings, so the guard belongs
        // to the online actions.
        lobby.playWithComputerClick();
        EXPECT_TRUE(lobby.withComputerPlayerSeclectPanel->shown());
    }
}

// Settings and connection are in order, so the missing user is the guard that stops play. The game
// type is already set by then, unlike with a lost connection, and no game list is requested.
TEST(LobbyView, OnlinePlayWithoutUserOpensTheLoginPanel) {
    LobbyWorld w;
    w.setSettings(0, 0);
    LobbyView& lobby = w.open();
    w.connect();
    lobby.playClassicFriendClick();
    EXPECT_EQ(lobby.gameType, LobbyView::GameType::ClassicFriend);
    EXPECT_TRUE(shown(w.node("LogInPanel")));
    EXPECT_FALSE(lobby.PrivateTablePlayerSeclectPanel->shown());
    EXPECT_TRUE(w.requests("GameListRequest").empty());
}

// The first classic game asks the server and keeps the answer in the lobby; a second one opens the
// panel from that copy.
TEST(LobbyView, CachedGameListsAreNotAskedForAgain) {
    LobbyWorld w;
    w.setSettings(0, 0);
    w.signIn();
    LobbyView& lobby = w.open();
    w.connect();

    lobby.playClassicClick();
    ASSERT_TRUE(w.waitForRequest("GameListRequest"));
    EXPECT_EQ(w.requests("GameListRequest")[0].param, Json::object());
    // The answer comes back under the command name of the request.
    w.push("GameListRequest", Json{{"GAME", Json::array({Json{{"id", 7}, {"maxPlayer", 2}}})}});
    ASSERT_TRUE(lobby.gameListClassicResponses.has_value());

    lobby.selectColorAndPlayerPanel->backButtonClick();
    // Time for the panel to close, so that shown() below can be true only through the second
    // click.
    w.shell.advance(0.5);
    lobby.playClassicClick();
    EXPECT_TRUE(lobby.selectColorAndPlayerPanel->shown());
    // Proving that nothing was sent needs frames in which a wrong request could have arrived.
    w.runFrames(20);
    EXPECT_EQ(w.requests("GameListRequest").size(), 1u);

    // Turbo has its own cache and asks with its sub type.
    lobby.selectColorAndPlayerPanel->backButtonClick();
    w.shell.advance(0.5);
    lobby.playTurboOnlineClick();
    // Two in total: the classic request from before and this one.
    ASSERT_TRUE(w.waitForRequest("GameListRequest", 2));
    EXPECT_EQ(w.requests("GameListRequest")[1].param, (Json{{"GAME_SUB_TYPE", 1}}));
}

// --- session events ---

TEST(LobbyView, LoginResults) {
    LobbyWorld w;
    w.web.on("POST", "/api/v1/fcm", testpeer::Reply{200, "{}"});
    // A stored push token gives the lobby something to register once the login succeeds.
    w.shell.store.set(Constants::PKeys::Token, "push-1");
    w.peer.addAccount("ravi", {"secret", "ravi", "token-ravi"});
    LobbyView& lobby = w.open();
    w.connect();
    lobby.showLogInPanel();

    // Refused: the server's message, no token, no user.
    w.shell.store.set(Constants::PKeys::ACCESS_TOKEN, "old-token");
    w.session->login("LUDO_LOBBY", "ravi", "wrong");
    ASSERT_TRUE(w.runUntil([&] { return !w.message().empty(); }));
    EXPECT_EQ(w.message(), "Invalid login");
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::ACCESS_TOKEN), "");
    EXPECT_FALSE(w.app.user().has_value());
    EXPECT_EQ(w.text("fullName"), "Guest") << "a failed login keeps the guest's name";

    // Accepted: panels close, the push token is registered.
    w.session->login("LUDO_LOBBY", "ravi", "secret");
    // The recorded registration, or nothing while it has not arrived. It returns a copy, so the
    // result does not depend on the peer's list staying as it is.
    const auto fcm = [&] {
        for (const auto& r : w.web.requests()) {
            if (r.path == "/api/v1/fcm") return std::optional<testpeer::Recorded>(r);
        }
        return std::optional<testpeer::Recorded>();
    };
    ASSERT_TRUE(w.runUntil([&] { return fcm().has_value(); }));
    const auto posted = *fcm();
    // The registration ties the push token to the name of the user who has just logged in.
    EXPECT_EQ(posted.form, (testpeer::Pairs{{"user.userName", "ravi"}, {"token", "push-1"}}));
    w.shell.advance(0.5);
    EXPECT_FALSE(shown(w.node("LogInPanel")));
    EXPECT_TRUE(shown(w.node("logOutButton")));
}

// Both commands end in the guest's header and no user, although one reports a failed login and the
// other a logout.
TEST(LobbyView, LoginErrorAndLogoutShowGuestHeaders) {
    LobbyWorld w;
    w.signIn();
    w.open();
    w.connect();
    w.shell.store.set(Constants::PKeys::ACCESS_TOKEN, "t");
    w.push("_login_error", Json{{"status", false}, {"message", "Expired"}});
    EXPECT_EQ(w.text("fullName"), "Guest");
    EXPECT_EQ(w.text("chips"), "0");
    EXPECT_EQ(w.text("diamonds"), "0");
    EXPECT_FALSE(shown(w.node("logOutButton")));
    // The connection outlives the refused login, so the lamp goes to yellow and not to red.
    EXPECT_EQ(lamp(w), LobbyView::kLampYellow);
    EXPECT_FALSE(w.app.user().has_value());

    // The login error has removed the user, so one is put back for the logout to clear.
    w.signIn();
    w.shell.store.set(Constants::PKeys::ACCESS_TOKEN, "t");
    w.push("_logout", Json{{"status", true}});
    EXPECT_EQ(w.text("fullName"), "Guest");
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::ACCESS_TOKEN), "");
    EXPECT_FALSE(w.app.user().has_value());
}

// The two halves of a logout are apart in time: the user and the header go with the click, while
// the stored token waits for the server's word.
TEST(LobbyView, LogoutClickClearsTheUserAndAsksTheServer) {
    LobbyWorld w;
    w.signIn();
    LobbyView& lobby = w.open();
    w.connect();
    w.shell.store.set(Constants::PKeys::ACCESS_TOKEN, "t");
    lobby.logOutClick();
    EXPECT_FALSE(w.app.user().has_value());
    EXPECT_EQ(w.text("fullName"), "Guest");
    EXPECT_FALSE(shown(w.node("logOutButton")));
    ASSERT_TRUE(w.waitForRequest("_logout"));
    // The token goes when the server confirms.
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::ACCESS_TOKEN), "t");
}

// The stored ONLINE_PLAYER key decides whether the button asks: 1 brings up the question, and 0
// logs out at once.
TEST(LobbyView, LoggingOutDuringARunningMatchAsksFirst) {
    LobbyWorld w;
    w.signIn();
    w.open();
    w.connect();
    auto* logOut = w.find<platform::ui::Button>("logOutButton");
    ASSERT_NE(logOut, nullptr);
    ASSERT_NE(ConfirmView::instance, nullptr);
    // Reads the dialog afresh on each call, so one helper serves before and after every click.
    const auto asking = [] { return ConfirmView::instance->node().activeSelf(); };

    // A seat in a match that has not ended (the board was left through the
    // disconnect screen): the button asks; "no" keeps the player signed in.
    w.shell.store.set(Constants::PKeys::ONLINE_PLAYER, 1);
    logOut->click();
    ASSERT_TRUE(asking());
    EXPECT_EQ(ConfirmView::instance->messageText->text(),
              "You are still playing a game.\nIf you log out now, you will lose it.");
    ConfirmView::instance->NagativeButton->click();
    EXPECT_FALSE(asking());
    EXPECT_TRUE(w.app.user().has_value());
    // "No" must keep the player signed in on both sides: the user stays in App, and the server
    // hears nothing.
    EXPECT_TRUE(w.requests("_logout").empty());

    // "Yes" logs out.
    logOut->click();
    ConfirmView::instance->PositiveButton->click();
    EXPECT_FALSE(asking());
    EXPECT_FALSE(w.app.user().has_value());
    ASSERT_TRUE(w.waitForRequest("_logout"));

    // A reconnect notice without a room says the match is over: no question.
    w.signIn();
    // An empty room list resets ONLINE_PLAYER from 1 to 0, which is what lets the next click go
    // through without the question.
    w.push("ReconnectGameEvent", Json{{"rooms", Json::array()}});
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::ONLINE_PLAYER), 0);
    LobbyView::instance->logOutButtonClick();
    EXPECT_FALSE(asking());
    EXPECT_FALSE(w.app.user().has_value());
}

TEST(LobbyView, ProfileBelowFiveHundredChipsOffersTheAdIntro) {
    for (const auto& [amount, offered] : {std::pair{499.5f, true}, std::pair{500.0f, false}}) {
        LobbyWorld w;
        w.open();
        w.connect();
        // A profile signs the user in by itself: name, amounts and token come from this one
        // message, and the lamp turns green without a login.
        w.push("PROFILE_EVENT", Json{{"fullName", "Asha"},
                                     {"token", "tok"},
                                     {"totalAmount", amount},
                                     {"diamondAmount", 3}});
        EXPECT_EQ(w.text("chips"), amount < 500 ? "499.5" : "500");
        EXPECT_EQ(w.text("fullName"), "Asha");
        EXPECT_EQ(w.shell.store.get(Constants::PKeys::ACCESS_TOKEN), "tok");
        EXPECT_EQ(w.hooks.called("showAdIntro"), offered);
        EXPECT_EQ(w.hooks.called("loadInterstialRewardAd"), offered);
        if (offered) {
            EXPECT_FLOAT_EQ(w.hooks.adIntroShortfall, 0.5f);
        }
        EXPECT_EQ(lamp(w), LobbyView::kLampGreen);
    }
}

// Of several rooms the first is taken. Its name and the reconnect mark are stored for the board,
// which is then loaded.
TEST(LobbyView, ReconnectNotice) {
    LobbyWorld w;
    w.open();
    w.connect();
    w.push("ReconnectGameEvent", Json{{"rooms", Json::array({"room-a", "room-b"})}});
    w.runFrames(3);
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::ROOM_NAME), "room-a");
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::RECONNECT), 1);
    ASSERT_FALSE(w.loadedScenes.empty());
    EXPECT_EQ(w.loadedScenes.back(), "Board");
}

// What happens without rooms depends on the stored table code. With none, the private table is
// just hidden; with one, the lobby asks to join that table again.
TEST(LobbyView, ReconnectWithoutRoomsReturnsToTheStoredPrivateTable) {
    LobbyWorld w;
    w.open();
    w.connect();
    w.push("ReconnectGameEvent", Json{{"rooms", Json::array()}});
    EXPECT_TRUE(w.hooks.called("hidePrivateTable"));
    EXPECT_TRUE(w.requests("PrivateJoinRequest").empty());

    w.shell.store.set(Constants::PKeys::CODE, "AB12");
    w.push("ReconnectGameEvent", Json{{"rooms", Json::array()}});
    ASSERT_TRUE(w.waitForRequest("PrivateJoinRequest"));
    EXPECT_EQ(w.requests("PrivateJoinRequest")[0].param, (Json{{"CODE", "AB12"}}));
}

// The name in createdBy is compared with the signed-in user: "ravi" gets the host's form, and
// "asha", being someone else, makes ravi a guest.
TEST(LobbyView, PrivateJoinAnswerOpensTheHostOrGuestForm) {
    LobbyWorld w;
    w.signIn("ravi");
    w.open();
    w.connect();
    const auto answer = [](const char* createdBy) {
        return Json{{"status", true},
                    {"CODE", "XY9"},
                    {"createdBy", createdBy},
                    {"GAME", Json{{"minAmount", 25.5}}}};
    };
    w.push("PrivateJoinRequest", answer("ravi"));
    EXPECT_TRUE(w.hooks.called("showForCreatRoom"));
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::CODE), "XY9");
    EXPECT_FLOAT_EQ(w.shell.store.get(Constants::PKeys::ENTRY_AMOUNT), 25.5f);
    // Without the private-table panel the code is shown.
    EXPECT_EQ(w.message(), "Private table code: XY9");

    // called() searches everything recorded so far, so the host's call has to go before the
    // guest's case can show that it was not made again.
    w.hooks.calls.clear();
    w.push("PrivateJoinRequest", answer("asha"));
    EXPECT_TRUE(w.hooks.called("showForJoinRoom"));
    EXPECT_FALSE(w.hooks.called("showForCreatRoom"));

    w.push("PrivateJoinRequest", Json{{"status", false}, {"message", "Table full"}});
    // A refused join also forgets the code, so a later reconnect notice does not try the same
    // table again.
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::CODE), "");
    EXPECT_TRUE(w.hooks.called("hidePrivateTable"));
}

// The answer is kept in either case, so the pop-up can be opened by hand later; being due decides
// only whether it opens by itself.
TEST(LobbyView, DailyBonusOpensOnlyWhenDue) {
    LobbyWorld w;
    LobbyView& lobby = w.open();
    w.connect();
    w.push("DailyBonusEvent", Json{{"dailyBonus", false}, {"day", 2}});
    ASSERT_TRUE(lobby.bonusResponce.has_value());
    EXPECT_FALSE(w.hooks.called("openDailyBonus day 2"));
    w.push("DailyBonusEvent", Json{{"dailyBonus", true}, {"day", 3}});
    EXPECT_TRUE(w.hooks.called("openDailyBonus day 3"));
}

TEST(LobbyView, WelcomePopUpsAtMostOnceAnHour) {
    LobbyWorld w;
    w.web.on("GET", "/api/v1/welcome",
             testpeer::Reply{200, R"({"status":true,"data":[{"popImg":"a.png","action":1},
                                      {"popImg":"","action":0},{"popImg":"b.png","action":4}]})"});
    // With settings in place the lobby does not fetch them, so the request count at the end covers
    // the welcome call alone.
    w.setSettings(0, 0);
    w.open();
    ASSERT_TRUE(w.runUntil([&] { return w.hooks.called("openWelcome b.png"); }));
    EXPECT_TRUE(w.hooks.called("openWelcome a.png"));
    const std::string stamp = w.shell.store.get(Constants::PKeys::LAST_TIME_FOR_WELCOMEPOPUP);
    EXPECT_EQ(stamp.substr(stamp.size() - 3), "000");  // whole seconds

    // The second opening falls within the hour on the fake clock, so it must not ask the server
    // again.
    w.open();
    w.runFrames(20);
    EXPECT_EQ(w.web.count(), 1u);
}

// Only an accepted answer sets the time stamp. After a refusal it is still "0", and the next
// opening asks once more.
TEST(LobbyView, RefusedWelcomeAnswerDoesNotRestartTheHour) {
    LobbyWorld w;
    w.web.on("GET", "/api/v1/welcome", testpeer::Reply{200, R"({"status":false})"});
    w.setSettings(0, 0);
    w.open();
    ASSERT_TRUE(w.runUntil([&] { return w.web.count() >= 1; }));
    w.runFrames(10);
    EXPECT_EQ(w.shell.store.get(Constants::PKeys::LAST_TIME_FOR_WELCOMEPOPUP), "0");
    w.open();
    ASSERT_TRUE(w.runUntil([&] { return w.web.count() >= 2; }));
}

// Coins start one after another, so the first lands well before the tenth. They hang under the
// lobby's parent node and are removed on arrival, which is what the missing names show.
TEST(LobbyView, RewardCoinsFlyToTheChipsAndGo) {
    LobbyWorld w(false);
    LobbyView& lobby = w.open();
    lobby.claimRewardCoinAnimation();
    platform::ui::Node* parent = lobby.node().parent();
    ASSERT_NE(parent->childNamed("Coin1"), nullptr);
    ASSERT_NE(parent->childNamed("Coin10"), nullptr);
    w.shell.advance(0.55);  // coin 1 has arrived (0.1 s delay + 0.5 s) only after 0.6 s
    EXPECT_NE(parent->childNamed("Coin1"), nullptr);
    // 0.55 + 0.1 = 0.65 s, just past the first coin's arrival at 0.6 s, with the tenth still on
    // its way.
    w.shell.advance(0.1);
    EXPECT_EQ(parent->childNamed("Coin1"), nullptr);
    EXPECT_NE(parent->childNamed("Coin10"), nullptr);
    w.shell.advance(1.0);
    EXPECT_EQ(parent->childNamed("Coin10"), nullptr);
}

// The back key deals with one layer at a time: the first press closes the open panel and the next
// one brings up the exit question.
TEST(LobbyView, BackKeyOpensTheExitPanelOnlyWithoutPanelsOpen) {
    LobbyWorld w(false);
    LobbyView& lobby = w.open();
    lobby.playNpassClick();
    w.shell.stage.setBackHeld(true);
    w.shell.frames(1);
    EXPECT_FALSE(shown(w.node("exitPanel")));
    w.shell.advance(0.5);  // the panel closed on the key
    w.shell.stage.setBackHeld(true);
    w.shell.frames(1);
    w.shell.stage.setBackHeld(false);
    EXPECT_TRUE(shown(w.node("exitPanel")));
    lobby.noButtonClick();
    EXPECT_FALSE(shown(w.node("exitPanel")));
}

TEST(LobbyView, BannerActions) {
    LobbyWorld w(false);
    LobbyView& lobby = w.open();
    Ludo::model::AdTw item;
    item.data = "https://example.org";
    item.action = Ludo::model::AdTw::Action::URL_OUT;
    lobby.homeBannerClick(item);
    EXPECT_TRUE(w.hooks.called("openBrowser https://example.org"));
    // Nobody is signed in, so a banner that leads to a purchase opens the login panel first.
    item.action = Ludo::model::AdTw::Action::IAP;
    lobby.homeBannerClick(item);
    EXPECT_TRUE(shown(w.node("LogInPanel")));
}

// Case and surrounding white space do not matter, but the word does: an empty name is not the
// default theme.
TEST(SceneController, DefaultThemeNames) {
    EXPECT_TRUE(SceneController::isDefaultTheme("default"));
    EXPECT_TRUE(SceneController::isDefaultTheme("  DeFault \n"));
    EXPECT_FALSE(SceneController::isDefaultTheme("Theme/forest"));
    EXPECT_FALSE(SceneController::isDefaultTheme(""));
}

}  // namespace
}  // namespace LudoGame::test

namespace LudoGame::test {
namespace {

// The dialog belongs to the shell and not to the lobby scene. The reload comes right after hide(),
// while the dialog is still closing, and must not leave it stuck half open.
TEST(LobbyView, ReloadingTheLobbyLetsAClosingDialogFinish) {
    LobbyWorld w(false);
    w.open();
    MessageView::instance->show("Hello");
    w.shell.advance(0.5);
    MessageView::instance->hide();
    ASSERT_TRUE(w.shell.scenes.load("LobbyScene").ok());
    w.shell.advance(0.5);
    EXPECT_FALSE(MessageView::instance->node().activeSelf());
}

}  // namespace
}  // namespace LudoGame::test

namespace LudoGame::test {
namespace {

// The name of the active toggle picks the action: "TimerToggle" leads to Turbo. Settings, user and
// connection are all in place, so the play guards let it through to the selection panel.
TEST(OnlineView, NextRunsThePlayActionOfTheActiveToggleAndHides) {
    LobbyWorld w(false);
    w.setSettings(0, 0);
    w.signIn();
    LobbyView& lobby = w.open();
    w.connect();
    auto* chooser = OnlineView::instance;
    ASSERT_NE(chooser, nullptr);
    chooser->show();
    ASSERT_TRUE(chooser->toggleGroup->select("TimerToggle"));
    w.shell.advance(0.2);
    chooser->next();
    // Checked with no frame in between: the chooser is gone within the call itself.
    EXPECT_FALSE(chooser->node().activeSelf());
    EXPECT_EQ(lobby.gameType, LobbyView::GameType::Turbo);
    EXPECT_TRUE(lobby.selectColorAndPlayerPanel->shown());
}

}  // namespace
}  // namespace LudoGame::test
