/*
 * Checks how messages pushed by a server become client events, and which side effects come with
 * them. The fixture connects a client to a test peer, and its deliver step returns once the pushed
 * command has been handled, so the recorded events can be compared straight away. The tests
 * compare them with the route table, with the replies to system commands and with unknown names.
 * Others look at state changes without subscribers, the stored user, masked log lines and exact
 * lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/ConstantsPKeys.h"
#include "session/SessionFixture.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;
namespace PKeys = Constants::PKeys;

class IncomingCommands : public SessionFixture {
  protected:
    void SetUp() override {
        // Subscribed before the client starts, so that the first marker already finds its
        // listener.
        markers_ = ServerManager::InitGameEventer.subscribe(
            [this](const VNT::VNObject& p) { lastMarker_ = p.GetInt("marker"); });
        start();
        connectNow();
    }
    // Pushes one message, then a marker behind it, and runs frames until the
    // marker arrived: the client reads messages in order, so the first one
    // has been handled by then.
    void deliver(std::string_view command, const Json& param) {
        peer.push(command, param);
        // Numbers start at 1 while lastMarker_ starts at 0, so the wait below cannot end before a
        // marker has come. Rising numbers keep an earlier marker from ending a later wait.
        const int marker = ++markerCount_;
        peer.push("INIT_GAME_STATE", Json{{"marker", marker}});
        ASSERT_TRUE(pumpUntil([&] { return lastMarker_ == marker; }));
    }
    // Events seen, without the markers.
    std::vector<std::string> namesBesideMarkers() const {
        std::vector<std::string> names;
        for (const auto& e : seen) {
            // Filters by the parameter text and not by the event name: markers travel on
            // INIT_GAME_STATE, whose event must still count when that command itself is under
            // test.
            if (e.param.find("\"marker\"") == std::string::npos) names.push_back(e.name);
        }
        return names;
    }

  private:
    platform::Subscription markers_;
    int lastMarker_ = 0;
    int markerCount_ = 0;
};

TEST_F(IncomingCommands, EveryCommandRaisesItsOwnEventWithTheParameters) {
    recordEvents();
    int n = 0;
    for (const CommandRoute& route : commandRoutes()) {
        seen.clear();
        // A new n for each route keeps the parameters distinct, so an event left from an earlier
        // command could not pass for this one.
        const Json param{{"n", ++n}, {"ROOM_NAME", "room-7"}};
        deliver(route.command, param);
        ASSERT_EQ(namesBesideMarkers(), std::vector<std::string>{std::string(route.eventName)})
            << route.command;
        EXPECT_EQ(seen.at(0).param, platform::codec::writeCompact(param)) << route.command;
    }
    // Fixes the size of the route table: adding or removing a route means changing this number.
    // The loop itself picks up new routes without an edit.
    EXPECT_EQ(n, 30);
}

TEST_F(IncomingCommands, SystemRepliesRaiseTheClientEvents) {
    recordEvents();
    struct Case {
        const char* command;
        std::vector<std::string> events;
    };
    // Both _register and _register_error raise signUpEventer, while _join_room is expected to
    // raise no event.
    const Case cases[] = {
        {"_login", {"OnLogInEventer"}},         {"_register", {"signUpEventer"}},
        {"_register_error", {"signUpEventer"}}, {"_logout", {"OnLogoutEventer"}},
        {"_leave_room", {"RoomLeaveEventer"}},  {"_join_room", {}},  // logged only
    };
    for (const Case& c : cases) {
        seen.clear();
        deliver(c.command, Json{{"status", true}, {"message", "ok"}});
        EXPECT_EQ(namesBesideMarkers(), c.events) << c.command;
    }
}

TEST_F(IncomingCommands, UnknownAndWrongCaseCommandsRaiseNothing) {
    recordEvents();
    // Names match only as a whole and in the exact case. A trailing space is enough to miss, and
    // so is an empty name.
    for (const char* command : {"dice_turn_event", "Dice_Turn_Event", "DICE_TURN_EVENT ",
                                "joinroomrequest", "NO_SUCH_COMMAND", ""}) {
        seen.clear();
        deliver(command, Json{{"DICE", 6}});
        EXPECT_TRUE(namesBesideMarkers().empty()) << "'" << command << "'";
    }
}

TEST_F(IncomingCommands, SideEffectsHappenWithoutSubscribers) {
    // No events are recorded in this test, so the stored value has to change through the handling
    // of the command itself.
    store.set(PKeys::ONLINE_PLAYER, 0);
    // The player list is empty and the value still becomes 1: the arrival of the message counts,
    // not the length of the list.
    deliver("UPDATE_PLAYER_EVENT", Json{{"players", Json::array()}});
    EXPECT_EQ(store.get(PKeys::ONLINE_PLAYER), 1);
    deliver("GAME_EXIT", Json{{"status", true}});
    EXPECT_EQ(store.get(PKeys::ONLINE_PLAYER), 0);
    // The lower-case name is unknown, so the value stays 0.
    deliver("update_player_event", Json::object());
    EXPECT_EQ(store.get(PKeys::ONLINE_PLAYER), 0);
}

TEST_F(IncomingCommands, AProfileReplacesTheUserWhole) {
    Ludo::model::User before;
    before.userName = "old";
    before.email = "old@example.com";
    before.id = 4;
    app.setUser(before);
    deliver("PROFILE_EVENT", Json{{"userName", "new"}, {"id", 9}, {"fullName", "New Name"}});
    ASSERT_TRUE(app.user().has_value());
    EXPECT_EQ(app.user()->userName, "new");
    EXPECT_EQ(app.user()->id, 9);
    EXPECT_EQ(app.user()->fullName, "New Name");
    EXPECT_EQ(app.user()->email, "");  // not merged with the old user
}

TEST_F(IncomingCommands, ResponsesAreLoggedWithoutCredentials) {
    std::vector<std::string> lines;
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view text) { lines.emplace_back(text); });
    platform::Log::setEnabled(true);
    deliver("PROFILE_EVENT",
            Json{{"userName", "alice"}, {"token", "secret-token"}, {"password", "secret-pw"}});
    deliver("DICE_TURN_EVENT", Json{{"DICE", 6}});
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Masking keeps the keys and their order and replaces just the values of token and password.
    // The user name stays readable.
    EXPECT_TRUE(has(
        R"(PROFILE_EVENT = Response param={"userName":"alice","token":"***","password":"***"})"));
    EXPECT_TRUE(has(R"(DICE_TURN_EVENT = Response param={"DICE":6})"));
    // Goes through all captured lines, so a credential logged in some other line would be found as
    // well.
    for (const auto& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST(CommandTable, MatchesWholeTextsExactly) {
    EXPECT_NE(findCommand("CodeExpired"), nullptr);
    EXPECT_EQ(findCommand("CodeExpired2"), nullptr);
    EXPECT_EQ(findCommand("codeexpired"), nullptr);
    EXPECT_EQ(findCommand("_login"), nullptr);  // system commands are the client's
    // Every event a tool can listen to is named once.
    std::vector<std::string_view> names;
    for (const auto& e : sessionEvents()) names.push_back(e.name);
    // adjacent_find compares neighbours only, so the names must be sorted for duplicates to meet.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace LudoGame::test
