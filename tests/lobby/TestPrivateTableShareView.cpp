// The private-table panel in the lobby against a scripted game server: the
// host and guest forms, the friends in the opponent slots, Start, the room
// join that opens the board, leaving (with refusals), an expired code and
// the back key.

#include <gtest/gtest.h>

#include "board/RequirePlayerNotFoundView.h"
#include "lobby/LobbyWorld.h"
#include "lobby/PrivateTableShareView.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;
namespace PKeys = Constants::PKeys;

// Runs the private-table panel inside a whole lobby, calling its button handlers directly and
// pushing server messages by event name. Each test gets a new LobbyWorld that is signed in, opened
// and connected, with a table code and entry amount in the store. Results are read from four
// places: the panel's widgets, the store, the requests that reached the server and the list of
// loaded scenes. A reply carries the name of its request, and its status field decides between
// going on and showing the message. The stored code marks the table as still held, so the tests
// check when it is kept and when it is cleared.
class TablePanel : public ::testing::Test {
  protected:
    void SetUp() override {
        w.signIn("ravi");
        w.open();
        w.connect();
        // The code and amount go in before a form is shown, since the forms take their texts from
        // the store.
        w.shell.store.set(PKeys::CODE, "482913");
        w.shell.store.set(PKeys::ENTRY_AMOUNT, 100.0f);
    }
    // Valid only once the lobby is open, because it dereferences the panel's instance without a
    // check.
    PrivateTableShareView& table() { return *PrivateTableShareView::instance; }
    // The opponent slots: each name, "*" after it when its picture shows.
    std::vector<std::string> slots() {
        std::vector<std::string> out;
        for (const auto& slot : table().privateTablePlayerShareView) {
            out.push_back(slot.fullName->text() +
                          (slot.playerImage->node().activeSelf() ? "*" : ""));
        }
        return out;
    }
    // Builds a successful player list for the stored code. The "N-" prefix makes fullName differ
    // from userName, so a slot that shows the wrong field is noticed.
    static Json players(std::initializer_list<const char*> userNames) {
        Json list = Json::array();
        for (const char* u : userNames) {
            list.push_back({{"userName", u}, {"fullName", std::string("N-") + u}, {"image", "2"}});
        }
        return Json{{"status", true}, {"CODE", "482913"}, {"PLAYER", list}};
    }
    bool exitShown() { return table().privatRoomExitPanel->activeSelf(); }

    LobbyWorld w;
};

TEST_F(TablePanel, HostFormHasStartAndTheGuestFormNone) {
    table().showForCreatRoom();
    EXPECT_EQ(LobbyWorld::tableForm(), "host");
    EXPECT_EQ(table().createRoomCode->text(), "482913");
    EXPECT_EQ(table().fullName->text(), "Ravi");
    // The amount is stored as the float 100.0 but must be shown without decimals.
    EXPECT_EQ(table().entryAmount->text(), "100");
    table().showForJoinRoom();
    EXPECT_EQ(LobbyWorld::tableForm(), "guest");
}

TEST_F(TablePanel, FriendsFillTheSlotsInOrderWithoutThePlayer) {
    struct Case {
        const char* name;
        std::vector<Json> lists;  // pushed in order
        std::vector<std::string> slots;
    };
    // The cases share one panel, and a pushed list replaces the previous one. When dev leaves,
    // mina moves up to the second slot and the third loses both name and picture. With four
    // friends for three slots, the last one, d, is left out.
    const Case cases[] = {
        {"only the player", {players({"ravi"})}, {"", "", ""}},
        {"full table",
         {players({"ravi", "asha", "dev", "mina"})},
         {"N-asha*", "N-dev*", "N-mina*"}},
        {"one of four leaves",
         {players({"ravi", "asha", "dev", "mina"}), players({"asha", "ravi", "mina"})},
         {"N-asha*", "N-mina*", ""}},
        {"more friends than slots",
         {players({"a", "b", "ravi", "c", "d"})},
         {"N-a*", "N-b*", "N-c*"}},
    };
    table().showForCreatRoom();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The slots are compared only after the last list of a case, so the earlier lists just set
        // up the state it has to replace.
        for (const Json& list : c.lists) w.push("PrivatePlayerListEvent", list);
        EXPECT_EQ(slots(), c.slots);
    }
}

TEST_F(TablePanel, StartAsksTheServerAndShowsARefusal) {
    table().showForCreatRoom();
    w.peer.dropClient();
    // The client learns of the drop only while frames run, so the test waits for it; pressing
    // Start sooner could still find the connection open.
    ASSERT_TRUE(w.runUntil([&] { return !w.session->vnt()->isConnected(); }));
    table().startGamePrivate();
    EXPECT_EQ(w.message(), "Connection lost \n Please check your Connection");
    // The connection message is hidden so that the refusal has to bring up its own.
    MessageView::instance->node().setActive(false);

    w.connect();
    table().startGamePrivate();
    ASSERT_TRUE(w.waitForRequest("PrivateStartRequest"));
    EXPECT_EQ(w.requests("PrivateStartRequest")[0].param, (Json{{"CODE", "482913"}}));
    w.push("PrivateStartRequest", Json{{"status", false}, {"message", "Two players at least."}});
    EXPECT_EQ(w.message(), "Two players at least.");
}

TEST_F(TablePanel, TheRoomJoinOpensTheBoardAndCountsTheFriends) {
    table().showForJoinRoom();
    w.push("PrivatePlayerListEvent", players({"asha", "ravi"}));
    // Opening the lobby may already have loaded scenes, so the refusal is judged by an unchanged
    // count and not by an empty list.
    const std::size_t scenes = w.loadedScenes.size();
    w.push("JoinRoomRequest", Json{{"status", false}, {"message", "Not enough chips."}});
    EXPECT_EQ(w.message(), "Not enough chips.");
    EXPECT_EQ(w.loadedScenes.size(), scenes);

    w.push("JoinRoomRequest",
           Json{{"status", true}, {"ROOM_NAME", "room-7-3"}, {"roomCategory", 1}});
    EXPECT_EQ(w.shell.store.get(PKeys::MULTI_PLAYER), 1);
    EXPECT_EQ(w.shell.store.get(PKeys::roomCategory), 1);
    EXPECT_EQ(w.shell.store.get(PKeys::ROOM_NAME), "room-7-3");
    ASSERT_FALSE(w.loadedScenes.empty());
    EXPECT_EQ(w.loadedScenes.back(), "Board");
    // The 2 matches the list pushed above, asha and the player, so the signed-in player is part of
    // the count.
    EXPECT_TRUE(w.hooks.called("event Board Play_With_Friend=2"));
}

TEST_F(TablePanel, LeavingAsksFirstAndARefusalKeepsTheTable) {
    table().showForJoinRoom();
    table().backButtonClick();
    EXPECT_TRUE(exitShown());
    table().noButtonClick();
    EXPECT_FALSE(exitShown());

    // The dialog is opened again because No has closed it; Yes is what sends the request.
    table().backButtonClick();
    table().yesButtonClick();
    ASSERT_TRUE(w.waitForRequest("PrivateUnJoinRequest"));
    EXPECT_EQ(w.requests("PrivateUnJoinRequest")[0].param, (Json{{"CODE", "482913"}}));
    w.push("PrivateUnJoinRequest", Json{{"status", false}, {"message", "Try again."}});
    EXPECT_EQ(w.message(), "Try again.");
    // A refusal closes the question but leaves the guest form and the stored code, so the player
    // is still at the table and can try again.
    EXPECT_FALSE(exitShown());
    EXPECT_EQ(LobbyWorld::tableForm(), "guest");
    EXPECT_EQ(w.shell.store.get(PKeys::CODE), "482913");

    // The second reply comes without a new request; the panel acts on the event's name and status
    // alone. Success clears the code and loads the lobby scene.
    w.push("PrivateUnJoinRequest", Json{{"status", true}});
    EXPECT_EQ(w.shell.store.get(PKeys::CODE), "");
    ASSERT_FALSE(w.loadedScenes.empty());
    EXPECT_EQ(w.loadedScenes.back(), "LobbyScene");
}

TEST_F(TablePanel, TheBackKeyAsksToLeaveTheTableNotTheApp) {
    table().showForJoinRoom();
    w.shell.stage.setBackHeld(true);
    // The key stays down for three frames, yet must count as one press: the question is still open
    // at the end, and the lobby's own exit panel has not reacted.
    w.shell.frames(3);
    w.shell.stage.setBackHeld(false);
    EXPECT_TRUE(exitShown());
    EXPECT_FALSE(LobbyView::instance->exitPanel->activeSelf());
}

TEST_F(TablePanel, AnExpiredCodeEndsTheWaitWithTheNoOpponentDialog) {
    table().showForJoinRoom();
    // The same event with a false status only shows its message. The code stays and the dialog
    // remains hidden, so the wait goes on.
    w.push("CodeExpired", Json{{"status", false}, {"message", "Not yet."}});
    EXPECT_EQ(w.message(), "Not yet.");
    EXPECT_EQ(w.shell.store.get(PKeys::CODE), "482913");
    ASSERT_NE(RequirePlayerNotFoundView::instance, nullptr);
    EXPECT_FALSE(RequirePlayerNotFoundView::instance->shown());

    // A true status clears the code at once, before the player answers the dialog, and the
    // server's text goes into the dialog itself.
    w.push("CodeExpired", Json{{"status", true}, {"message", "The table code has expired."}});
    EXPECT_EQ(w.shell.store.get(PKeys::CODE), "");
    EXPECT_TRUE(RequirePlayerNotFoundView::instance->shown());
    EXPECT_EQ(RequirePlayerNotFoundView::instance->message->text(), "The table code has expired.");
    RequirePlayerNotFoundView::instance->backButtonClick();
    EXPECT_FALSE(RequirePlayerNotFoundView::instance->shown());
    // Closing the dialog hides it immediately, but the scene is checked two frames later, so the
    // load need not happen within the click.
    w.shell.frames(2);
    ASSERT_FALSE(w.loadedScenes.empty());
    EXPECT_EQ(w.loadedScenes.back(), "LobbyScene");
}

}  // namespace
}  // namespace LudoGame::test
