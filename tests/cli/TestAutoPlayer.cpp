// The robot player's decisions, fed messages by hand through a recording
// link whose delayed actions the test runs itself.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/AutoPlayer.h"

namespace LudoCli {
namespace {

using Json = AutoPlayer::Json;
using Millis = AutoPlayer::Millis;

struct Sent {
    std::string command;
    Json param;
};

// Takes the place of the connection and its timer. Commands and delays are kept in order, but
// pending holds one action, so a newer after() replaces an older one that was not fired.
class RecordingLink : public AutoPlayer::Link {
  public:
    void send(std::string_view command, const Json& param) override {
        sent.push_back({std::string(command), param});
    }
    void after(Millis delay, std::function<void()> action) override {
        delays.push_back(delay);
        pending = std::move(action);
    }
    // Runs the last delayed action, as the link's timer would.
    void fire() {
        // The action is taken out and pending emptied before the call, because the action may
        // itself call after(); clearing afterwards would lose what it scheduled. A second fire()
        // with nothing scheduled in between does nothing.
        auto action = std::move(pending);
        pending = nullptr;
        if (action) action();
    }

    std::vector<Sent> sent;
    std::vector<Millis> delays;
    std::function<void()> pending;
};

// Pin ids count from 1, so the flag at index 1 belongs to pin 2. Status 3 alone brings a winning
// place and amount, 1 and 180; other values give zeros.
Json seat(const std::string& user, std::vector<bool> movable, int status = 0) {
    Json pins = Json::array();
    for (std::size_t i = 0; i < movable.size(); ++i) {
        // vector<bool> hands out a proxy object, hence the cast to a plain bool for the JSON
        // value.
        pins.push_back({{"id", static_cast<int>(i) + 1},
                        {"currentPosition", -1},
                        {"moveble", static_cast<bool>(movable[i])}});
    }
    return {{"userName", user},
            {"status", status},
            {"winPos", status == 3 ? 1 : 0},
            {"winAmount", status == 3 ? 180 : 0},
            {"pins", pins}};
}

Json turn(const std::string& user, std::vector<bool> movable = {false, false, false, false}) {
    return {{"PLAYER", seat(user, std::move(movable))}, {"DICE", 6}, {"ROOM_NAME", "room-1"}};
}

class AutoPlayerTest : public ::testing::Test {
  protected:
    AutoPlayer::Options options() {
        AutoPlayer::Options o;
        o.minDelay = Millis(100);
        o.maxDelay = Millis(200);
        return o;
    }
    // Seated in "room-1" as "me".
    void seatMe(AutoPlayer& player) {
        // The room named in the note seats the player at once, with no join. The commands and
        // delays of that step are dropped, so the tests count from zero; pending is left alone.
        player.start("me");
        player.onMessage("ReconnectGameEvent", {{"rooms", {"room-1"}}});
        link.sent.clear();
        link.delays.clear();
    }
    RecordingLink link;
};

TEST_F(AutoPlayerTest, AfterTheLoginResumesJoinsOrListsFirst) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> gameId;
        bool turbo;
        Json note;  // null: no note comes, the wait runs out
        std::string command;
        Json param;
        AutoPlayer::State state;
    };
    // In the first row game 7 is named as well, yet the running room-9 wins. With no running room
    // a named game is joined directly, and without a name the list is asked for, where turbo adds
    // GAME_SUB_TYPE 1.
    const Case cases[] = {
        {"running match",
         7,
         false,
         {{"rooms", {"room-9"}}},
         "PlayerUpdateRequest",
         {{"ROOM_NAME", "room-9"}},
         AutoPlayer::State::Playing},
        {"named game",
         7,
         false,
         {{"rooms", Json::array()}},
         "JoinRoomRequest",
         {{"GAME_ID", 7}, {"JOIN_TYPE", "PLAYER"}},
         AutoPlayer::State::Joining},
        {"no note in time",
         7,
         false,
         nullptr,
         "JoinRoomRequest",
         {{"GAME_ID", 7}, {"JOIN_TYPE", "PLAYER"}},
         AutoPlayer::State::Joining},
        {"classic list",
         std::nullopt,
         false,
         {{"rooms", Json::array()}},
         "GameListRequest",
         Json::object(),
         AutoPlayer::State::Listing},
        {"turbo list",
         std::nullopt,
         true,
         {{"rooms", Json::array()}},
         "GameListRequest",
         {{"GAME_SUB_TYPE", 1}},
         AutoPlayer::State::Listing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLink l;
        auto o = options();
        o.gameId = c.gameId;
        o.turbo = c.turbo;
        AutoPlayer player(l, o);
        player.start("me");
        EXPECT_TRUE(l.sent.empty());
        // A null note means silence: firing the wait must then lead to the command by itself.
        if (c.note.is_null()) {
            l.fire();
        } else {
            player.onMessage("ReconnectGameEvent", c.note);
            l.fire();  // the wait, run out afterwards, changes nothing
        }
        ASSERT_EQ(l.sent.size(), 1u);
        EXPECT_EQ(l.sent[0].command, c.command);
        EXPECT_EQ(l.sent[0].param, c.param);
        EXPECT_EQ(player.state(), c.state);
    }
}

TEST_F(AutoPlayerTest, JoinsTheFirstListedGameAndFailsWithTheServersReason) {
    AutoPlayer player(link, options());
    player.start("me");
    player.onMessage("ReconnectGameEvent", {{"rooms", Json::array()}});
    // The list holds games 4 and 5. sent[0] is the list request, so the join is sent[1], and it
    // carries the first id, 4.
    player.onMessage("GameListRequest", {{"GAME", {{{"id", 4}}, {{"id", 5}}}}});
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].param.value("GAME_ID", 0), 4);

    player.onMessage("JoinRoomRequest", {{"status", false}, {"message", "Not enough chips."}});
    EXPECT_EQ(player.state(), AutoPlayer::State::Failed);
    EXPECT_TRUE(player.done());
    // The fallback is the opposite of what is expected, so a result without a status fails here
    // too.
    EXPECT_FALSE(player.result().value("status", true));
    EXPECT_EQ(player.result().value("message", ""), "Not enough chips.");

    AutoPlayer listless(link, options());
    listless.start("me");
    listless.onMessage("ReconnectGameEvent", {{"rooms", Json::array()}});
    listless.onMessage("GameListRequest", {{"GAME", Json::array()}});
    EXPECT_EQ(listless.state(), AutoPlayer::State::Failed);
}

TEST_F(AutoPlayerTest, RollsAndPicksOnlyOnItsOwnTurnsAfterAPause) {
    AutoPlayer player(link, options());
    seatMe(player);

    // No pause is even asked for on another player's turn, so delays stays empty and there is
    // nothing to fire.
    player.onMessage("DICE_TURN_EVENT", turn("someone"));
    EXPECT_TRUE(link.delays.empty());

    player.onMessage("DICE_TURN_EVENT", turn("me"));
    ASSERT_EQ(link.delays.size(), 1u);
    EXPECT_GE(link.delays[0], Millis(100));
    EXPECT_LE(link.delays[0], Millis(200));
    EXPECT_TRUE(link.sent.empty());
    link.fire();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].command, "DiceClickRequest");
    EXPECT_EQ(link.sent[0].param, (Json{{"ROOM_NAME", "room-1"}}));

    // Pins 2 and 3 can move; the first of them is picked, so PIN_ID is 2.
    player.onMessage("PIN_TURN_EVENT", turn("me", {false, true, true, false}));
    link.fire();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].command, "PinClickRequest");
    EXPECT_EQ(link.sent[1].param, (Json{{"ROOM_NAME", "room-1"}, {"PIN_ID", 2}}));

    // Nothing movable: the server passes the turn by itself.
    player.onMessage("PIN_TURN_EVENT", turn("me"));
    // Works whether or not a pause was asked for, as the earlier fire() emptied pending. The count
    // of 2 then shows that no click went out, and the totals below stay at one roll and one move.
    link.fire();
    EXPECT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(player.result().value("rolls", 0), 1);
    EXPECT_EQ(player.result().value("moves", 0), 1);
}

TEST_F(AutoPlayerTest, APauseThatOutlivesItsTurnDoesNothing) {
    AutoPlayer player(link, options());
    seatMe(player);
    player.onMessage("DICE_TURN_EVENT", turn("me"));
    // A copy is kept because the next message may replace pending; calling it later acts like a
    // timer that was not cancelled.
    auto stale = link.pending;
    player.onMessage("DICE_TURN_EVENT", turn("someone"));  // the turn ran out meanwhile
    stale();
    EXPECT_TRUE(link.sent.empty());

    player.onMessage("PIN_TURN_EVENT", turn("me", {true, false, false, false}));
    stale = link.pending;
    player.onMessage("GAME_EXIT", {{"status", true}, {"message", "Game over"}});
    stale();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(AutoPlayerTest, KeepsTheOutcomeAndPlaysAgainWhenStarted) {
    AutoPlayer player(link, options());
    seatMe(player);
    // The game's id, 3, comes from this message and is still in the result after the match.
    player.onMessage(
        "UPDATE_PLAYER_EVENT",
        {{"PLAYER", {seat("me", {false}), seat("bot1", {false})}}, {"GAME", {{"id", 3}}}});
    // "me" is second in the list and bot1 has another status, so the outcome has to be looked up
    // by user name, not by position.
    player.onMessage("WINNER_EVENT",
                     {{"PLAYER", {seat("bot1", {false}, 4), seat("me", {false}, 3)}}});
    player.onMessage("GAME_EXIT", {{"status", true}, {"message", "Game over"}});
    EXPECT_EQ(player.state(), AutoPlayer::State::Finished);
    const Json result = player.result();
    EXPECT_TRUE(result.value("status", false));
    EXPECT_EQ(result.value("room", ""), "room-1");
    EXPECT_EQ(result.value("gameId", 0), 3);
    EXPECT_EQ(result.value("result", ""), "WINNER");
    EXPECT_EQ(result.value("winPos", 0), 1);
    EXPECT_EQ(result.value("message", ""), "Game over");

    // Turns of the old room are over; another match starts from the login step.
    player.onMessage("DICE_TURN_EVENT", turn("me"));
    EXPECT_TRUE(link.sent.empty());
    player.start("me");
    EXPECT_EQ(player.state(), AutoPlayer::State::Starting);
    // start() drops the old outcome; the null fallback makes this hold for a missing key as well
    // as for a null one.
    EXPECT_TRUE(player.result().value("result", Json()).is_null());
}

}  // namespace
}  // namespace LudoCli
