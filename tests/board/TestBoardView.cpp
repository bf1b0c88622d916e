/*
 * Drives an opened board through raised server events, button calls and simulated time, then reads
 * back its nodes, the stored settings, the sent requests and the recorded hook calls. Online, a
 * tap ends in a request and the answer comes as an event. Offline, the same taps and events end in
 * an OfflineRules object, which a test attaches after open() because the view does not exist
 * earlier. Settings that shape the board, such as colour and player count, are stored before
 * open().
 */
#include "BoardFixture.h"
#include "platform/ui/Find.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;
namespace PKeys = Constants::PKeys;

// The local player keeps seat 0 whatever the colour, so choosing blue turns the board by three
// quarter turns and shifts the colour of the seats with it.
TEST_F(BoardFixture, BlueLocalColourTurnsTheBoardAndColoursTheSeats) {
    store.set(Constants::LocalKeys::pinColor, "BluePinToggle");
    store.set(Constants::LocalKeys::PlayerType, "4playerToggle");
    open();
    EXPECT_EQ(view->boardNode->rotation(), 270.0f);
    // Seat s gets colour (s + 3) % 4: seat 0 gets 3, which is blue, and seat 1 wraps round to 0.
    const std::int32_t expected[4] = {3, 0, 1, 2};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(view->playerViews[s]->diceColor, expected[s]);
        EXPECT_TRUE(view->playerViews[s]->node().activeSelf());
        ASSERT_EQ(view->playerViews[s]->pinViewList.size(), 4u);
        EXPECT_EQ(static_cast<int>(view->playerViews[s]->pinViewList[0]->pinColor), expected[s]);
        EXPECT_EQ(view->playerViews[s]->colorBox, view->colourBoxes[expected[s]]);
    }
    // On screen the local (blue) yard is where red sits unturned: bottom left.
    auto spot = view->pinHangers[12]->localToCanvas().apply({0, 0});
    // Canvas y grows downwards, so bottom left means a smaller x and a larger y than the centre.
    // Hanger 12 is the first of the fourth group of four, colour index 3.
    const auto centre = view->boardNode->localToCanvas().apply({0, 0});
    EXPECT_LT(spot.x, centre.x);
    EXPECT_GT(spot.y, centre.y);
    // The pins stand upright on the turned board.
    for (const auto* pin : view->pinList) {
        // Mapping the origin and a point one unit to its right, then subtracting, leaves the pin's
        // own x direction without its place. A pin that turned with the board by 270 degrees would
        // give an x difference of about 0 and fail.
        const auto toCanvas = pin->node().localToCanvas();
        const auto right = toCanvas.apply({1, 0});
        const auto origin = toCanvas.apply({0, 0});
        EXPECT_GT(right.x - origin.x, 0.5f);
        EXPECT_NEAR(right.y - origin.y, 0.0f, 1e-3f);
    }
}

// Two players sit opposite each other in seats 0 and 2. The pins of an unused seat are checked
// apart from the seat, since each node is asked for its own active flag.
TEST_F(BoardFixture, TwoPlayersHideSeatsOneAndThree) {
    open();
    EXPECT_EQ(view->noOfPlayerActiveForLocalPlayer, 2);
    EXPECT_FALSE(view->playerViews[1]->node().activeSelf());
    EXPECT_FALSE(view->playerViews[1]->pinViewList[0]->node().activeSelf());
    EXPECT_TRUE(view->playerViews[2]->node().activeSelf());
    for (auto* pin : view->pinList) {
        // Position -1 means the pin is in its yard, where it rests on its hanger.
        EXPECT_EQ(pin->currentPositon, -1);
        EXPECT_EQ(pin->node().position().x, pin->hanger->position().x);
    }
}

// Both flags are set, so two requests go out. The flags are then reset to 0, so that a later
// opening does not ask again for the same join or reconnect.
TEST_F(BoardFixture, OpeningAfterAJoinOrReconnectAsksForThePlayers) {
    store.set(PKeys::MULTI_PLAYER, 1);
    store.set(PKeys::RECONNECT, 1);
    open();
    ASSERT_EQ(requests.sent.size(), 2u);
    EXPECT_EQ(requests.sent[0], "PlayerUpdateRequest room1");
    EXPECT_EQ(store.get(PKeys::MULTI_PLAYER), 0);
    EXPECT_EQ(store.get(PKeys::RECONNECT), 0);
}

// Confirming while offline must change nothing: the panel stays open, a message appears and no
// request is sent. The same button works once the connection is back, so the player can simply try
// again.
TEST_F(BoardFixture, LeavingNeedsAConnection) {
    open();
    view->backButtonClick();
    loop.advance(0.5s);
    EXPECT_TRUE(view->exitPanel->activeSelf());
    EXPECT_EQ(hooks.banners, 1);
    requests.up = false;
    view->yesButtonClick();
    EXPECT_TRUE(view->exitPanel->activeSelf());
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0], "Connection lost \n Please check your Connection");
    EXPECT_TRUE(requests.sent.empty());
    requests.up = true;
    view->yesButtonClick();
    EXPECT_FALSE(view->exitPanel->activeSelf());
    EXPECT_EQ(requests.sent.back(), "leave room1");
    // The game goes on until the room-left event, which shows the result.
    raise(ServerManager::RoomLeaveEventer, "{}");
    EXPECT_TRUE(LoseView::instance->node().activeSelf());
    EXPECT_EQ(store.get(PKeys::ONLINE_PLAYER), 0);
}

TEST_F(BoardFixture, BackKeyOpensTheConfirmationOrLeavesFromAnEndScreen) {
    open();
    stage.setBackHeld(true);
    loop.advanceFrames(1);
    EXPECT_TRUE(view->exitPanel->activeSelf());
    stage.setBackHeld(false);
    view->noButtonClick();
    // With an end screen showing, the same key asks for the lobby scene and must not open the
    // confirmation over it.
    DisconnectView::instance->show("gone");
    stage.setBackHeld(true);
    loop.advanceFrames(1);
    EXPECT_EQ(scenes.pendingScene(), "LobbyScene");
    EXPECT_FALSE(view->exitPanel->activeSelf());
}

TEST_F(BoardFixture, SessionTroubleDropsTheUser) {
    open();
    // The token is written first, so that reading it back as empty through the store shows that
    // the event removed it.
    credentials.write("ACCESS_TOKEN", "secret").value();
    raise(ServerManager::OnLogInErrorEventer, "{}");
    EXPECT_EQ(DisconnectView::instance->message->text(),
              "Current session is expired. Please login again");
    EXPECT_FALSE(app.user().has_value());
    EXPECT_EQ(store.get(PKeys::ACCESS_TOKEN), "");
    // Message and reason are joined by a line break into one text.
    raise(ServerManager::OnLogoutEventer, R"({"message":"Logged out","reason":"other device"})");
    EXPECT_EQ(DisconnectView::instance->message->text(), "Logged out\nother device");
}

TEST_F(BoardFixture, ClosingALongGameMarksTheTimeSpent) {
    open();
    // 541 seconds is 9 minutes and 1 second, so the mark is expected before ten full minutes have
    // passed.
    clock.step(std::chrono::seconds(541));
    root->destroy();
    // The pointer is cleared because its node is being destroyed; a frame is then run before the
    // view's instance is checked.
    root = nullptr;
    loop.advanceFrames(1);
    EXPECT_EQ(BoardView::instance, nullptr);
    EXPECT_EQ(cache.getCache(PKeys::_10MinSpendOnGame.key).value_or(""), "Y");
    // Events after the board is gone reach nobody.
    raise(ServerManager::DiceTurnEventer, R"({"PLAYER":{"userName":"me"}})");
}

TEST_F(BoardFixture, PrivateRoomSetsUpFriendsPlay) {
    // Records the three calls in one list, so that the comparison at the end covers their order
    // and shows up an extra or missing one.
    struct Hooks final : BoardHooks {
        std::vector<std::string> calls;
        void loadRemotePicture(std::string_view key, platform::ui::Image*) override {
            calls.emplace_back(key);
        }
        void setInformationGameName(std::string_view name) override { calls.emplace_back(name); }
        void enableTypedChat() override { calls.emplace_back("chat"); }
    } privateHooks;
    auto geometry = board::BoardGeometry::load(geometryFile());
    // The context is put together by hand instead of through open(), so that the test's own hooks
    // are in it before the board is built.
    BoardContext ctx{loop, stage, tweens, store, requests, *geometry, layoutFolder()};
    ctx.hooks = &privateHooks;
    root = &stage.root().addChild("BoardScene");
    view = *board::buildBoard(*root, ctx);
    loop.advanceFrames(1);
    // roomCategory 1 is what marks the room as friends play here; no setting is stored for it.
    raise(ServerManager::UpdatePlayerEventer,
          R"({"roomStatus":true,"roomCategory":1,"PLAYER":[{"userName":"me","pos":0}]})");
    const std::vector<std::string> expected{"Texture/Default/play-with-friend.png",
                                            "Play With Friends", "chat"};
    EXPECT_EQ(privateHooks.calls, expected);
}

// Stands in for the offline engine by counting the calls it gets. It moves nothing and passes no
// turn; movable is the answer a test presets for the number of pins that could move.
struct FakeRules final : OfflineRules {
    int taps = 0, finished = 0, runBacks = 0, rolls = 0, shown = 0, turns = 0, movable = 2;
    void diceClickRequestForLocalPalyer(PlayerView&) override { ++rolls; }
    void diceShown(PlayerView&) override { ++shown; }
    int movablePinCount() const override { return movable; }
    void pinClickRequestByLocalPlayer(PinView&) override { ++taps; }
    void moveFinished(PinView&, const Ludo::model::PinClickResponceData&) override { ++finished; }
    void runBackFinished(std::int32_t) override { ++runBacks; }
    void diceTurnControl() override { ++turns; }
};

TEST_F(BoardFixture, OfflineBoardHandsTurnsToItsRules) {
    store.set(PKeys::ONLINE_PLAYER, 0);
    FakeRules rules;
    open(BoardMode::Computer);
    view->offline = &rules;
    // The event wraps its record twice: the value of UPDATE_PLAYER_EVENT is a string that itself
    // holds JSON, hence the escaped quotes. The third entry is sent as "C", yet seat 2 must show
    // the bot's name.
    raise(
        ServerManager::UpdatePlayerEventer,
        R"({"UPDATE_PLAYER_EVENT":"{\"PLAYER\":[{\"userName\":\"A\",\"pins\":[{\"id\":1,\"currentPosition\":-1}]},{\"userName\":\"B\",\"pins\":[{\"id\":5,\"currentPosition\":-1}]},{\"userName\":\"C\",\"pins\":[{\"id\":9,\"currentPosition\":-1}]}]}"})");
    // The computer's seat has a name and an avatar of its own.
    EXPECT_EQ(view->playerViews[2]->playerName->text(), "Bot Arjun");
    EXPECT_EQ(view->playerViews[2]->PlayerImage->sprite(), "Avtar/7");
    EXPECT_EQ(view->playerViews[0]->pinViewList[0]->id, 1);
    EXPECT_FALSE(view->playerViews[2]
                     ->pinViewList[0]
                     ->node()
                     .getComponent<platform::ui::Button>()
                     ->interactable());

    // A tap reaches the rules when canPinClick is set and more than one pin could move. Of the
    // three taps here, just the second meets both conditions, so the count ends at 1.
    view->pinClick(*view->pinList[0]);
    EXPECT_EQ(rules.taps, 0);  // taps only while allowed
    view->canPinClick = true;
    view->pinClick(*view->pinList[0]);
    EXPECT_EQ(rules.taps, 1);
    rules.movable = 1;
    view->pinClick(*view->pinList[0]);
    EXPECT_EQ(rules.taps, 1);  // a single movable pin moves on its own

    // The roll goes to the rules in place of the server, which is why the list of requests must
    // stay empty.
    view->playerViews[0]->canDiceRoll = true;
    view->playerViews[0]->OnDiceClick();
    EXPECT_EQ(rules.rolls, 1);
    EXPECT_TRUE(requests.sent.empty());
    // The dice animation comes first: the rules are told by 0.55 s, and the marker under the
    // movable pin is on by 0.65 s.
    raise(ServerManager::PinTrunEventer,
          R"({"PLAYER":{"userName":"A","pins":[{"id":1,"moveble":true}]},"DICE":6})");
    loop.advance(0.55s);
    EXPECT_EQ(rules.shown, 1);
    loop.advance(0.1s);
    EXPECT_TRUE(view->pinList[0]->rotatePinBottomImage->node().activeSelf());

    // Taking a move locks further taps at once, while the rules hear of its end after the walk.
    // From -1 to 0 is a single hop, which fits into the 0.3 s.
    raise(ServerManager::pinClickEventer, R"({"DICE":1,"PIN_ID":1,"BYTE_PIN":0,"PIN_POS":0})");
    EXPECT_FALSE(view->canPinClick);
    loop.advance(0.3s);
    EXPECT_EQ(rules.finished, 1);
    EXPECT_EQ(view->pinList[0]->currentPositon, 0);
    raise(ServerManager::DiceTurnEventer, "{}");
    EXPECT_EQ(rules.turns, 1);
}

// Always the first entry of the bag.
struct FirstEntry final : RandomSource {
    // Index 0 is valid for any bag that is not empty, and makes the draws follow the order of the
    // bag.
    std::size_t below(std::size_t) override { return 0; }
};

TEST_F(BoardFixture, OfflineDiceBagNeverGivesAThirdSixAndForcesAnEarlySix) {
    open(BoardMode::LocalPlayers);
    PlayerView& seat = *view->playerViews[0];
    // The bag starts with its two 6s.
    seat.setRandom(std::make_unique<FirstEntry>());
    EXPECT_EQ(seat.diceNumber(), 6);
    EXPECT_EQ(seat.diceNumber(), 6);
    const auto third = seat.diceNumber();
    EXPECT_NE(third, 6);
    // A fresh seat whose first two rolls bring no 6 gets a 6 on the third.
    PlayerView& other = *view->playerViews[2];
    // Rolls 1 and 2 are taken out and leave {3}. The next draw would give 3, but the seat has had
    // no 6 yet, so 6 is returned and the 3 stays in the bag.
    other.numbers = {1, 2, 3};
    other.setRandom(std::make_unique<FirstEntry>());
    EXPECT_EQ(other.diceNumber(), 1);
    EXPECT_EQ(other.diceNumber(), 2);
    EXPECT_EQ(other.diceNumber(), 6);
    EXPECT_EQ(other.numbers.size(), 1u);  // the forced 6 leaves the bag unchanged
}

// Takes milliseconds and gives minutes and two-digit seconds: 307000 is 307 s, or 5 * 60 + 7. A
// negative rest, as when the time has run out, is shown as zero.
TEST(BoardClock, TimeText) {
    EXPECT_EQ(BoardView::clockText(300000), "5:00");
    EXPECT_EQ(BoardView::clockText(307000), "5:07");
    EXPECT_EQ(BoardView::clockText(9000), "0:09");
    EXPECT_EQ(BoardView::clockText(-5), "0:00");
}

}  // namespace
}  // namespace LudoGame::test

namespace LudoGame::test {
namespace {

TEST_F(BoardFixture, OnlineOnlyTheBoardsDiceButtonRolls) {
    open();
    // The players come first, so that the turn notice finds "opp" in seat 2.
    raise(ServerManager::UpdatePlayerEventer,
          R"({"roomStatus":true,"PLAYER":[{"userName":"me","pos":0},{"userName":"opp","pos":2}]})");
    raise(ServerManager::DiceTurnEventer,
          R"({"PLAYER":{"userName":"opp"},"MAX_TIME":30,"DICE":3})");
    // Every seat may roll after a turn notice, but a tap on the rival's dice sends nothing.
    EXPECT_TRUE(view->playerViews[2]->canDiceRoll);
    // As canDiceRoll is true for the rival as well, it is the disabled buttons that hold back the
    // tap.
    EXPECT_FALSE(view->playerViews[2]->diseSpriteHolderr->interactable());
    EXPECT_FALSE(view->playerViews[2]->numbreDiceButton->interactable());
    EXPECT_FALSE(view->diseSpriteHolder->interactable());
}

}  // namespace
}  // namespace LudoGame::test

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;

// Turn passing as an engine does it: the next seat, then the board starts it.
struct PassingRules final : OfflineRules {
    // Not owned; it must be set before the first diceTurnControl(), which uses it unchecked.
    BoardView* board = nullptr;
    int rolls = 0;
    void diceClickRequestForLocalPalyer(PlayerView&) override { ++rolls; }
    void diceShown(PlayerView&) override {}
    int movablePinCount() const override { return 0; }
    void pinClickRequestByLocalPlayer(PinView&) override {}
    void moveFinished(PinView&, const Ludo::model::PinClickResponceData&) override {}
    void runBackFinished(std::int32_t) override {}
    void diceTurnControl() override {
        // Steps by one seat without looking at who is there. Passing over hidden seats and
        // wrapping round is left to startNextOfflineTurn().
        ++board->playerIndex;
        board->startNextOfflineTurn();
    }
};

TEST_F(BoardFixture, OfflineTurnsSkipHiddenSeatsAndTheComputerRollsItself) {
    store.set(Constants::PKeys::ONLINE_PLAYER, 0);
    PassingRules rules;
    open(BoardMode::Computer);
    rules.board = view;
    view->offline = &rules;
    rules.diceTurnControl();
    EXPECT_EQ(view->playerIndex, 0);
    EXPECT_TRUE(view->playerViews[0]->canDiceRoll);
    EXPECT_TRUE(view->playerViews[0]->numbreDiceHolder->node().activeSelf());
    // The same wait lets the computer's seat roll further down, so a count of 0 here means that
    // seat 0 really waits for a tap.
    loop.advance(1.1s);
    EXPECT_EQ(rules.rolls, 0);  // the person rolls for seat 0

    rules.diceTurnControl();  // seat 1 is hidden with two players
    EXPECT_EQ(view->playerIndex, 2);
    EXPECT_FALSE(view->playerViews[0]->numbreDiceHolder->node().activeSelf());
    loop.advance(1.1s);
    EXPECT_EQ(rules.rolls, 1);  // the computer's seat rolled by itself

    // From 2 the index goes to 3, which is hidden with two players, and then wraps to 0.
    rules.diceTurnControl();  // past seat 3: over to seat 0 again
    EXPECT_EQ(view->playerIndex, 0);
}

}  // namespace
}  // namespace LudoGame::test
