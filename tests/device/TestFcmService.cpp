// The push service's handling of messages, with a scripted messaging client
// and a recording lobby on the fake clock: every row of the handling (an
// invitation with and without the dialog, links by "clicktype", messages
// with nothing to act on), the open-game sequence's waits, and which walk
// replaces which.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/NotificationView.h"
#include "account/ShellWorld.h"
#include "device/push/FcmService.h"
#include "device/push/PushInvitation.h"
#include "platform/ui/Find.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {
namespace {

using platform::messaging::DependencyStatus;
using platform::messaging::PushMessage;
using platform::messaging::PushNotification;
using Data = std::map<std::string, std::string>;

// Holds back the answer to the dependency check, so a test decides when and how it arrives.
// pending is empty until the service asks, so start() has to run before a test calls it.
class ScriptedMessaging final : public platform::messaging::PushMessaging {
  public:
    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        pending = std::move(done);
    }
    void subscribe(const std::string& topic) override { topics.push_back(topic); }

    std::function<void(DependencyStatus)> pending;
    std::vector<std::string> topics;
};

// The hooks read exists and connected when they are called, so a test can bring the game server up
// in mid-walk. They capture this, so the object must stay in place and outlive whatever holds
// them.
struct RecordingLobby {
    bool exists = true;
    bool connected = false;
    std::vector<std::string> calls;

    OpenGameSequence::Lobby hooks() {
        return {[this] { return exists; }, [this] { calls.push_back("playClassicClick"); },
                [this] { calls.push_back("Please Wait"); }, [this] { return connected; },
                [this](const std::string& players, std::int32_t id) {
                    calls.push_back("select " + players + " " + std::to_string(id));
                }};
    }
};

PushMessage message(std::optional<PushNotification> notification, std::optional<Data> data) {
    return {"1", std::move(notification), std::move(data)};
}

// fcm is declared last because it is given references to the members above and hooks into them; it
// is therefore built after them and destroyed before them.
class FcmServiceTest : public ::testing::Test {
  protected:
    // Leaves the service ready for messages: the lobby is the active scene, which a data-only
    // invitation needs, and the dependency check is answered. The two frames let the requested
    // scene load finish before the service starts.
    FcmServiceTest() {
        world.scenes.registerScene("LobbyScene",
                                   [](platform::ui::Node&) { return platform::success(); });
        world.scenes.registerScene("Board",
                                   [](platform::ui::Node&) { return platform::success(); });
        (void)world.scenes.load("LobbyScene");
        world.frames(2);
        fcm.start();
        messaging.pending(DependencyStatus::Available);
    }

    // Raises the event rather than calling the service, so a handler that was not attached after
    // the check also fails the test.
    void receive(const PushMessage& m) { messaging.messageReceived.raise(m); }
    bool dialogShown() const {
        return NotificationView::instance && NotificationView::instance->node().activeInHierarchy();
    }

    test::ShellWorld world;
    ScriptedMessaging messaging;
    PushTokenPreference token{world.store};
    RecordingLobby lobby;
    std::vector<std::string> opened;
    int registrations = 0;
    // The two openers record different prefixes, which is how the link test tells them apart.
    FcmService fcm{{messaging,
                    token,
                    world.scenes,
                    world.loop.scheduler(),
                    lobby.hooks(),
                    {[this](const std::string& url) { opened.push_back("in-app " + url); },
                     [this](const std::string& url) { opened.push_back("browser " + url); }},
                    [this] { ++registrations; },
                    "Android",
                    "2.3"}};
};

// Checks the decision alone, without a service. An invitation needs both players and id: with a
// notification it asks, without one it joins at once. A click stays in the app when clicktype is
// exactly "in"; "In" or no type means the browser.
TEST(PushInvitation, EachShapeOfMessageHasItsAction) {
    using K = PushAction::Kind;
    const PushNotification n{"Come play", "A table is waiting"};
    const struct {
        const char* name;
        PushMessage m;
        K kind;
        std::string url;
    } rows[] = {
        {"notification with players and id", message(n, Data{{"players", "2"}, {"id", "5"}}),
         K::AskToJoin, ""},
        {"notification with a click, in the app",
         message(n, Data{{"click", "https://a/"}, {"clicktype", "in"}}), K::OpenInApp,
         "https://a/"},
        {"click type differing only in case",
         message(n, Data{{"click", "https://a/"}, {"clicktype", "In"}}), K::OpenBrowser,
         "https://a/"},
        {"click without a type", message(std::nullopt, Data{{"click", "https://b/"}}),
         K::OpenBrowser, "https://b/"},
        {"data-only invitation", message(std::nullopt, Data{{"players", "4"}, {"id", ""}}),
         K::JoinAtOnce, ""},
        {"players without an id", message(n, Data{{"players", "4"}}), K::None, ""},
        {"notification without data", message(n, std::nullopt), K::None, ""},
        {"neither part", message(std::nullopt, std::nullopt), K::None, ""},
    };
    for (const auto& row : rows) {
        const PushAction action = actionFor(row.m);
        EXPECT_EQ(action.kind, row.kind) << row.name;
        EXPECT_EQ(action.url, row.url) << row.name;
    }
    EXPECT_EQ(actionFor(rows[0].m).message, "Come play\nA table is waiting");
}

// The 0 in front lets an empty id read as 0 and leaves 17 as 017, still 17. It also turns -3 into
// 0-3, which is no number, so negative ids are refused.
TEST(PushInvitation, TableIdIsZeroFollowedByTheIdAsADecimalNumber) {
    EXPECT_EQ(invitationTableId(""), 0);
    EXPECT_EQ(invitationTableId("17"), 17);
    EXPECT_EQ(invitationTableId("007"), 7);
    EXPECT_EQ(invitationTableId("abc"), std::nullopt);
    EXPECT_EQ(invitationTableId("-3"), std::nullopt);
    EXPECT_EQ(invitationTableId("12x"), std::nullopt);
    // Beyond the 32-bit limit of 2147483647, so it is refused and not cut down to fit.
    EXPECT_EQ(invitationTableId("99999999999"), std::nullopt);
}

// The fixture has already answered the check. Each token replaces the stored one and runs the
// registration callback, hence two registrations.
TEST_F(FcmServiceTest, FollowsTheTopicsAndKeepsTheTokenOnceAvailable) {
    EXPECT_EQ(messaging.topics, (std::vector<std::string>{"joingame", "promotion", "Android2.3"}));
    EXPECT_TRUE(fcm.available());
    messaging.tokenReceived.raise("tok-1");
    messaging.tokenReceived.raise("tok-2");
    EXPECT_EQ(world.store.get(Constants::PKeys::Token), "tok-2");
    EXPECT_EQ(registrations, 2);
}

// Built by hand because the fixture answers Available. The openers and the registration callback
// are left empty, as nothing should reach them. The text "empty" is what the store gives for a
// token that was not saved.
TEST(FcmServiceUnavailable, AttachesNothing) {
    test::ShellWorld world;
    ScriptedMessaging messaging;
    PushTokenPreference token{world.store};
    RecordingLobby lobby;
    FcmService fcm{{messaging,
                    token,
                    world.scenes,
                    world.loop.scheduler(),
                    lobby.hooks(),
                    {},
                    {},
                    "Android",
                    "2.3"}};
    fcm.start();
    messaging.pending(DependencyStatus::UnavailableOther);
    messaging.tokenReceived.raise("tok");
    EXPECT_FALSE(fcm.available());
    EXPECT_TRUE(messaging.topics.empty());
    EXPECT_EQ(world.store.get(Constants::PKeys::Token), "empty");
}

// With the server up from the start, the first look at 0.5 s succeeds and the table is chosen at
// about 1.0 s, inside the 1.2 s allowed. The 5 s before the answer would be ample for such a walk,
// so an empty list shows it had not begun.
TEST_F(FcmServiceTest, InvitationWithANotificationAsksFirstAndYesWalksIntoTheTable) {
    lobby.connected = true;
    receive(message(PushNotification{"Invite", "Join Asha"}, Data{{"players", "2"}, {"id", "12"}}));
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(NotificationView::instance->messageText->text(), "Invite\nJoin Asha");
    EXPECT_EQ(fcm.players(), "2");
    EXPECT_EQ(fcm.gameId(), "12");
    world.advance(5);
    EXPECT_TRUE(lobby.calls.empty()) << "nothing before the answer";

    NotificationView::instance->PositiveButton->click();
    EXPECT_FALSE(dialogShown());
    world.advance(1.2);
    EXPECT_EQ(lobby.calls,
              (std::vector<std::string>{"playClassicClick", "Please Wait", "select 2 12"}));
}

// 15 s is longer than the longest walk, about 11 s with the server down, so a walk started in
// error would show in the calls.
TEST_F(FcmServiceTest, NoOnTheDialogOnlyCloses) {
    receive(message(PushNotification{"Invite", "Join"}, Data{{"players", "4"}, {"id", "3"}}));
    NotificationView::instance->NagativeButton->click();
    world.advance(15);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(lobby.calls.empty());
}

// connected stays false, so the walk uses up its ten looks and chooses the table shortly before
// 11.2 s.
TEST_F(FcmServiceTest, DataOnlyInvitationInTheLobbyWalksAtOnceAndAnEmptyIdIsTableZero) {
    receive(message(std::nullopt, Data{{"players", "4"}, {"id", ""}}));
    EXPECT_FALSE(dialogShown());
    world.advance(11.2);
    EXPECT_EQ(lobby.calls,
              (std::vector<std::string>{"playClassicClick", "Please Wait", "select 4 0"}));
}

// lobby.exists is still true here, so the active scene, and not the lobby hook, has to stop the
// walk.
TEST_F(FcmServiceTest, DataOnlyInvitationWhileABoardIsOpenDoesNothing) {
    ASSERT_TRUE(world.scenes.load("Board").ok());
    world.frames(2);
    receive(message(std::nullopt, Data{{"players", "2"}, {"id", "9"}}));
    world.advance(15);
    EXPECT_TRUE(lobby.calls.empty());
}

TEST_F(FcmServiceTest, AnIdThatIsNotANumberStartsNoWalk) {
    receive(message(std::nullopt, Data{{"players", "2"}, {"id", "nine"}}));
    world.advance(15);
    EXPECT_TRUE(lobby.calls.empty());
}

// The first message has a notification too, yet its link opens without asking. No time is
// advanced: the openers run while the message is being received.
TEST_F(FcmServiceTest, LinksOpenWhereClickTypeSays) {
    receive(message(PushNotification{"Sale", "Chips"},
                    Data{{"click", "https://x/"}, {"clicktype", "in"}}));
    receive(message(std::nullopt, Data{{"click", "https://y/"}, {"clicktype", "IN"}}));
    receive(message(std::nullopt, Data{{"click", "https://z/"}}));
    EXPECT_EQ(opened, (std::vector<std::string>{"in-app https://x/", "browser https://y/",
                                                "browser https://z/"}));
    EXPECT_FALSE(dialogShown());
}

TEST_F(FcmServiceTest, MessagesWithNothingToActOnChangeNothing) {
    fcm.onMessageReceived(nullptr);
    receive(message(PushNotification{"Hello", "there"}, std::nullopt));
    receive(message(std::nullopt, std::nullopt));
    receive(message(std::nullopt, Data{{"players", "2"}}));
    world.advance(15);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(lobby.calls.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(FcmServiceTest, TheWalkWaitsUpToTenSecondsForTheGameServer) {
    receive(message(std::nullopt, Data{{"players", "2"}, {"id", "1"}}));
    world.frames(1);
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"playClassicClick", "Please Wait"}));
    // Looks at 0.5 s and then every second; up 3 s in, seen at 3.5 s, and
    // the table is chosen half a second later.
    world.advance(3.0);
    lobby.connected = true;
    // Reaches about 3.9 s, past the look at 3.5 s but short of the choice at 4.0 s, which the next
    // 0.2 s crosses.
    world.advance(0.9);
    EXPECT_EQ(lobby.calls.size(), 2u);
    world.advance(0.2);
    EXPECT_EQ(lobby.calls.back(), "select 2 1");

    lobby.calls.clear();
    lobby.connected = false;
    // This walk finds no connection: at 10.8 s it has made its first two calls, and by 11.2 s it
    // has chosen the table anyway.
    receive(message(std::nullopt, Data{{"players", "4"}, {"id", "2"}}));
    world.advance(10.8);
    EXPECT_EQ(lobby.calls.size(), 2u) << "still waiting for the connection";
    world.advance(0.4);
    EXPECT_EQ(lobby.calls.back(), "select 4 2") << "goes on unconnected after ten tries";
}

// The first walk is 1 s in and still waiting when the second message comes. Another 12 s is enough
// for either to finish, so a count of 0 means it was stopped, not late.
TEST_F(FcmServiceTest, ADataOnlyInvitationReplacesTheOneStillWalkingButNotOneFromTheDialog) {
    receive(message(std::nullopt, Data{{"players", "2"}, {"id", "1"}}));
    world.advance(1);
    receive(message(std::nullopt, Data{{"players", "4"}, {"id", "2"}}));
    world.advance(12);
    EXPECT_EQ(std::count(lobby.calls.begin(), lobby.calls.end(), "select 2 1"), 0);
    EXPECT_EQ(std::count(lobby.calls.begin(), lobby.calls.end(), "select 4 2"), 1);

    // Now the first walk comes from the dialog. The data-only message starts its own beside it,
    // and both reach their tables within 12 s.
    lobby.calls.clear();
    receive(message(PushNotification{"A", "B"}, Data{{"players", "2"}, {"id", "7"}}));
    NotificationView::instance->PositiveButton->click();
    world.advance(1);
    receive(message(std::nullopt, Data{{"players", "4"}, {"id", "8"}}));
    world.advance(12);
    EXPECT_EQ(std::count(lobby.calls.begin(), lobby.calls.end(), "select 2 7"), 1);
    EXPECT_EQ(std::count(lobby.calls.begin(), lobby.calls.end(), "select 4 8"), 1);
}

}  // namespace
}  // namespace LudoGame
