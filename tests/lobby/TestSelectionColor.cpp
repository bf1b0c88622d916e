// The game-selection panels on the fake clock: toggle timing, filtering and
// fee stepping, the list caches, online, computer, local and private-table
// play against a scripted game server on loopback, and the preselection.

#include <gtest/gtest.h>

#include "lobby/LobbyWorld.h"
#include "offline/LocalPlayerForSingleView.h"
#include "platform/ui/PlayerInput.h"

namespace LudoGame::test {
namespace {

using Json = platform::codec::Json;
namespace PKeys = Constants::PKeys;
namespace LocalKeys = Constants::LocalKeys;

// Two-player games 11 (10 → 18) and 12 (50 → 90), four-player games 21 (5 → 18)
// and 22 (20 → 70), in server order.
Ludo::model::GameListResponse games() {
    // The two- and four-player games alternate, so a filter that merely cut the list at some point
    // would be noticed: two players must get 11 and 12, four players 21 and 22. Game 22 has a
    // fractional fee, 20.5, for the test that reads the amount as text.
    const Json list = Json{
        {"GAME", Json::array({
                     Json{{"id", 11}, {"maxPlayer", 2}, {"maxAmount", 10}, {"winAmount", 18}},
                     Json{{"id", 21}, {"maxPlayer", 4}, {"maxAmount", 5}, {"winAmount", 18}},
                     Json{{"id", 12}, {"maxPlayer", 2}, {"maxAmount", 50}, {"winAmount", 90}},
                     Json{{"id", 22}, {"maxPlayer", 4}, {"maxAmount", 20.5}, {"winAmount", 70}},
                 })}};
    return Ludo::model::readJson<Ludo::model::GameListResponse>(list);
}

// Drives the selection panels through a LobbyWorld, which holds the store, the scripted server and
// the fake clock. Each test opens a panel, lets the toggles report, and then reads the amounts,
// gameID and stored keys. A list reaches a panel in one of two ways: put into the lobby's cache
// before show(), or pushed as the answer to a GameListRequest after connect().
struct Selection : ::testing::Test {
    LobbyWorld w;
    LobbyView* lobby = nullptr;

    void SetUp() override {
        w.setSettings(0, 0);
        w.signIn();
        lobby = &w.open();
    }
    // The online, private-table, computer and local panels are all SelectionColor objects; the
    // lobby's gameType tells the online one whether it shows classic or turbo.
    SelectionColor& online() { return *lobby->selectColorAndPlayerPanel.get(); }
    SelectionColor& priv() { return *lobby->PrivateTablePlayerSeclectPanel.get(); }
    std::string entry(SelectionColor& panel) { return panel.EntryAmountText->text(); }
    std::string prize(SelectionColor& panel) { return panel.WinAmountText->text(); }
    bool playable(SelectionColor& panel) { return panel.playButton->interactable(); }
    // Opens the online classic panel with the list cached.
    SelectionColor& openClassic() {
        // The cache and the game type are set before show(), so the panel has a list to filter
        // without a connection.
        lobby->gameListClassicResponses = games();
        lobby->gameType = LobbyView::GameType::Classic;
        online().show();
        return online();
    }
};

TEST_F(Selection, FirstGameShowsAboutTwoTenthsOfASecondAfterOpening) {
    SelectionColor& panel = openClassic();
    EXPECT_FALSE(playable(panel));
    // 0.15 s is still too early and 0.25 s in total is enough, which brackets the first filtering
    // at about 0.2 s. Until then the panel shows 0 and cannot be played.
    w.shell.advance(0.15);
    EXPECT_EQ(entry(panel), "0");
    w.shell.advance(0.1);
    EXPECT_EQ(entry(panel), "10");
    EXPECT_EQ(prize(panel), "18");
    EXPECT_EQ(panel.gameID, 11);
    EXPECT_TRUE(playable(panel));
    EXPECT_FLOAT_EQ(w.shell.store.get(PKeys::ENTRY_AMOUNT), 10.0f);
    // The first start turned the stored colour on, reported 0.1 s later.
    EXPECT_EQ(w.shell.store.get(LocalKeys::pinColor), "RedPinToggle");
    // 1 stands for a game that is not against the computer; the computer panel stores 0 under the
    // same key.
    EXPECT_EQ(w.shell.store.get(PKeys::COMPUTER_PLAYER), 1);
    EXPECT_EQ(w.shell.store.get(PKeys::SINGLE_ORTEAM_UP), "singlePlayerToggle");
}

TEST_F(Selection, PlusStopsOnTheLastGameAndMinusOnTheFirst) {
    SelectionColor& panel = openClassic();
    w.shell.advance(0.3);
    // The index is already 0 here, so a step below the first game must leave both the index and
    // the fee alone.
    panel.minus();
    EXPECT_EQ(panel.increaseDecreaseNumber, 0);
    EXPECT_EQ(entry(panel), "10");
    panel.add();
    EXPECT_EQ(entry(panel), "50");
    // A second step up from the last game, 12, is ignored as well; it does not wrap round to 10.
    panel.add();
    EXPECT_EQ(entry(panel), "50");
    EXPECT_EQ(panel.gameID, 12);
    panel.minus();
    EXPECT_EQ(entry(panel), "10");
    EXPECT_EQ(panel.gameID, 11);
}

TEST_F(Selection, FourPlayersFilterAndThreePlayersKeepThePreviousList) {
    SelectionColor& panel = openClassic();
    w.shell.advance(0.3);
    ASSERT_TRUE(panel.selectPinPlayerToggleGroup->select("4playerToggle"));
    w.shell.advance(0.15);
    // The toggle reports its change 0.1 s after it is chosen, so the 0.15 s above is enough for
    // the filter to run.
    EXPECT_EQ(entry(panel), "5");
    EXPECT_EQ(w.shell.store.get(LocalKeys::PlayerType), "4playerToggle");
    // The stored index follows the order of the toggles, not the number of players: four players
    // give 1 and three players give 2.
    EXPECT_EQ(w.shell.store.get(LocalKeys::IndexPlayerValue), 1);

    // A three-player toggle (the computer panel has one) filters nothing.
    auto* three = w.find<platform::ui::Toggle>("3playerToggle");
    ASSERT_NE(three, nullptr);
    // The handler is called directly with a toggle from another panel, because the online group
    // has no such choice to select.
    panel.OnPinTogglePlayerClick(*three);
    EXPECT_EQ(entry(panel), "0");
    EXPECT_EQ(prize(panel), "0");
    EXPECT_FALSE(playable(panel));
    EXPECT_EQ(w.shell.store.get(LocalKeys::IndexPlayerValue), 2);
    // The four-player list is still there but the position was put before its start, so one step
    // lands on game 21 and not on 22.
    panel.add();
    EXPECT_EQ(entry(panel), "5");
    EXPECT_EQ(panel.gameID, 21);
    EXPECT_TRUE(playable(panel));
}

TEST_F(Selection, ColourTogglesStoreNameAndIndex) {
    SelectionColor& panel = openClassic();
    w.shell.advance(0.3);
    ASSERT_TRUE(panel.selectPinColorToggleGroup->select("YellowPinToggle"));
    w.shell.advance(0.15);
    EXPECT_EQ(w.shell.store.get(LocalKeys::pinColor), "YellowPinToggle");
    EXPECT_EQ(w.shell.store.get(LocalKeys::IndexPinValue), 3);
    // The panel keeps the same index that it stores, so the two must change together.
    EXPECT_EQ(panel.pinToggleIndex, 3);
}

TEST_F(Selection, ReopeningWithTheToggleStillOnIsFilteredByTheRefresh) {
    SelectionColor& panel = openClassic();
    w.shell.advance(0.3);
    // Moves to game 12 before closing, so that ending on 10 below shows that the old position was
    // dropped.
    panel.add();
    panel.backButtonClick();
    w.shell.advance(0.5);
    EXPECT_FALSE(panel.shown());
    panel.show();
    w.shell.advance(0.5);
    // The toggle was already on, so reopening reports no change and nothing has been filtered yet;
    // -1 is the position before the first game.
    EXPECT_EQ(panel.increaseDecreaseNumber, -1);
    w.shell.advance(0.6);  // the 1 s refresh
    // 0.5 s and 0.6 s together pass the one-second refresh, which filters the cached list and
    // moves from -1 to the first game.
    EXPECT_EQ(panel.increaseDecreaseNumber, 0);
    EXPECT_EQ(entry(panel), "10");
}

TEST_F(Selection, PrivateTablePanelOffersFourPlayerGamesWithTheirPrizes) {
    w.connect();
    lobby->playClassicFriendClick();
    ASSERT_TRUE(priv().shown());
    // Opening the panel while connected makes it ask for the list; the push below is the answer,
    // and the amounts are read from it straight afterwards.
    ASSERT_TRUE(w.waitForRequest("GameListRequest"));
    Json list = Json::object();
    list["GAME"] =
        Json::array({Json{{"id", 21}, {"maxPlayer", 4}, {"maxAmount", 5}, {"winAmount", 18}},
                     Json{{"id", 22}, {"maxPlayer", 4}, {"maxAmount", 20.5}, {"winAmount", 70}}});
    w.push("GameListRequest", list);
    EXPECT_EQ(entry(priv()), "5");
    EXPECT_EQ(prize(priv()), "18");
    priv().add();
    // A fractional fee keeps its fraction, while whole amounts are shown without a decimal point.
    EXPECT_EQ(entry(priv()), "20.5");
    EXPECT_EQ(prize(priv()), "70");
    // The friend panel shares the classic cache, so its answer must fill that one and leave turbo
    // empty.
    EXPECT_TRUE(lobby->gameListClassicResponses.has_value());
    EXPECT_FALSE(lobby->gameListTorboResponses.has_value());
}

// Classic games 11 and 12 and bite games 41 (200 → 360) and 42 (500 → 900),
// two players each, as the server sends them: classic first.
Ludo::model::GameListResponse gamesWithBite() {
    Ludo::model::GameListResponse list = games();
    // Bite games are told apart by gameSubType 5, a field that the classic games in games() leave
    // out.
    const Json bite = Json::array({
        Json{{"id", 41},
             {"gameSubType", 5},
             {"maxPlayer", 2},
             {"maxAmount", 200},
             {"winAmount", 360}},
        Json{{"id", 42},
             {"gameSubType", 5},
             {"maxPlayer", 2},
             {"maxAmount", 500},
             {"winAmount", 900}},
    });
    // Appended one by one, so the order is 11, 21, 12, 22, 41, 42 and a stepper without a mode
    // filter would run from 12 on into 41.
    for (const Json& g : bite) list.GAME.push_back(Ludo::model::readJson<Ludo::model::Game>(g));
    return list;
}

TEST_F(Selection, TheOnlinePanelsTitleNamesItsMode) {
    for (const auto& [type, title] : {std::pair{LobbyView::GameType::Classic, "Online Classic"},
                                      std::pair{LobbyView::GameType::Turbo, "Online Turbo"}}) {
        lobby->gameType = type;
        online().show();
        w.shell.advance(0.3);
        EXPECT_EQ(online().title->text(), title);
        // Closed and given time to hide, so the next pass opens the same panel afresh for the
        // other game type.
        online().backButtonClick();
        w.shell.advance(0.5);
    }
}

TEST_F(Selection, BiteIsAModeOfItsOwnOnTheClassicPanel) {
    lobby->gameListClassicResponses = gamesWithBite();
    lobby->gameType = LobbyView::GameType::Classic;
    SelectionColor& panel = online();
    panel.show();
    w.shell.advance(0.3);
    ASSERT_TRUE(panel.selectModeToggleGroup->node().activeInHierarchy());
    EXPECT_EQ(panel.mode, SelectionColor::Mode::Classic);
    EXPECT_EQ(entry(panel), "10");
    // From 11 the first step reaches 12 and the second has nowhere to go within the classic mode.
    panel.add();
    panel.add();
    EXPECT_EQ(panel.gameID, 12) << "the classic stepper ends before the bite games";

    ASSERT_TRUE(panel.selectModeToggleGroup->select("biteModeToggle"));
    // As with the other toggles, the choice takes effect only when it is reported 0.1 s later.
    w.shell.advance(0.15);
    EXPECT_EQ(panel.mode, SelectionColor::Mode::Bite);
    EXPECT_EQ(panel.modeNote->text(), "Bite: capture a pin before yours may go home");
    EXPECT_EQ(entry(panel), "200");
    EXPECT_EQ(prize(panel), "360");
    EXPECT_EQ(panel.gameID, 41);
    panel.add();
    EXPECT_EQ(panel.gameID, 42);
    // The first step goes from 42 back to 41, and the second must stay there instead of reaching
    // the classic game 12.
    panel.minus();
    panel.minus();
    EXPECT_EQ(panel.gameID, 41) << "the bite stepper starts at its own first game";

    // Four players: no bite game for them, nothing to play.
    ASSERT_TRUE(panel.selectPinPlayerToggleGroup->select("4playerToggle"));
    w.shell.advance(0.15);
    // Both bite games are for two players, so the filtered list is empty: the fee falls back to 0
    // and the play button is off.
    EXPECT_EQ(entry(panel), "0");
    EXPECT_FALSE(playable(panel));

    // Reopened, the panel starts on classic again.
    panel.backButtonClick();
    w.shell.advance(0.5);
    panel.show();
    // Long enough for the one-second refresh too, so the mode and the first game are checked after
    // the panel has settled.
    w.shell.advance(1.2);
    EXPECT_EQ(panel.mode, SelectionColor::Mode::Classic);
    EXPECT_EQ(panel.gameID, 11);
}

TEST_F(Selection, ModesStayHiddenWithoutBiteGamesAndInTurbo) {
    // Two different reasons to hide the toggles: the classic list has no bite games, while the
    // turbo panel hides them even though its list does have some.
    for (const auto& [type, list] : {std::pair{LobbyView::GameType::Classic, games()},
                                     std::pair{LobbyView::GameType::Turbo, gamesWithBite()}}) {
        lobby->gameListClassicResponses = list;
        lobby->gameListTorboResponses = list;
        lobby->gameType = type;
        online().show();
        w.shell.advance(0.3);
        EXPECT_FALSE(online().selectModeToggleGroup->node().activeInHierarchy());
        // Filters for two players directly. With bite games let in, the two steps below would go
        // 11, 12, 41; they must end on 12.
        online().gameFilter(2);
        EXPECT_EQ(online().gameID, 11);
        online().add();
        online().add();
        EXPECT_EQ(online().gameID, 12) << "only classic games without the mode toggles";
        online().backButtonClick();
        w.shell.advance(0.5);
    }
}

TEST_F(Selection, ThePrivateTablePanelOffersBiteTablesAsTheirOwnMode) {
    Ludo::model::GameListResponse list = gamesWithBite();
    // The private-table panel offers four-player games, so every game is changed to four players
    // to put both modes within its reach.
    for (Ludo::model::Game& g : list.GAME) g.maxPlayer = 4;
    lobby->gameListClassicResponses = list;
    w.connect();
    lobby->playClassicFriendClick();
    w.shell.advance(1.2);
    ASSERT_TRUE(priv().selectModeToggleGroup->node().activeInHierarchy());
    // More steps than there are classic games (11, 21, 12, 22), so the stepper is pushed against
    // its upper end and stays on 22.
    for (int i = 0; i < 5; ++i) priv().add();
    EXPECT_EQ(priv().gameID, 22) << "the last classic game, never a bite one";
    ASSERT_TRUE(priv().selectModeToggleGroup->select("biteModeToggle"));
    w.shell.advance(0.15);
    EXPECT_EQ(priv().gameID, 41);
    EXPECT_EQ(prize(priv()), "360");
}

TEST_F(Selection, TurboAnswerFillsOnlyTheTurboCache) {
    w.connect();
    // The cache that an answer fills depends on the mode the panel was opened for; the answer
    // itself carries no sign of turbo.
    lobby->playTurboOnlineClick();
    ASSERT_TRUE(w.waitForRequest("GameListRequest"));
    w.push("GameListRequest",
           Json{{"GAME", Json::array({Json{{"id", 31}, {"maxPlayer", 2}, {"maxAmount", 7}}})}});
    ASSERT_TRUE(lobby->gameListTorboResponses.has_value());
    EXPECT_EQ(lobby->gameListTorboResponses->GAME.front().id, 31);
    EXPECT_FALSE(lobby->gameListClassicResponses.has_value());
    // The online panel shows the pushed game at once, with no further time passed on the clock.
    EXPECT_EQ(online().gameID, 31);
}

TEST_F(Selection, PlayOnlineJoinsTheSelectedGameAndOpensTheBoard) {
    SelectionColor& panel = openClassic();
    w.shell.advance(0.3);

    panel.OnPlayButtonClick();  // not connected
    EXPECT_EQ(w.message(), "Connection lost \n Please check your Connection");

    w.connect();
    // 0 means that no game is selected, and then pressing play must send no join request even
    // though the connection is up.
    panel.gameID = 0;
    panel.OnPlayButtonClick();
    EXPECT_TRUE(w.requests("JoinRoomRequest").empty());
    panel.add();  // back on a game

    panel.OnPlayButtonClick();
    EXPECT_TRUE(w.loaderShown());
    ASSERT_TRUE(w.waitForRequest("JoinRoomRequest"));
    // Compared with the panel's current gameID instead of a fixed number, since the step above
    // decides which game that is.
    EXPECT_EQ(w.requests("JoinRoomRequest")[0].param,
              (Json{{"GAME_ID", panel.gameID}, {"JOIN_TYPE", "PLAYER"}}));

    // A refusal shows the server's own text and leaves the panel open, so the player can choose
    // again.
    w.push("JoinRoomRequest", Json{{"status", false}, {"message", "Not enough chips"}});
    EXPECT_EQ(w.message(), "Not enough chips");
    EXPECT_TRUE(panel.shown());

    // The accepting answer arrives for the same request. Its room name and category are stored for
    // the board, and the frames after it let the scene load.
    w.push("JoinRoomRequest", Json{{"status", true}, {"ROOM_NAME", "room-7"}, {"roomCategory", 2}});
    w.runFrames(2);
    EXPECT_EQ(w.shell.store.get(PKeys::ROOM_NAME), "room-7");
    EXPECT_EQ(w.shell.store.get(PKeys::MULTI_PLAYER), 1);
    EXPECT_EQ(w.shell.store.get(PKeys::roomCategory), 2);
    ASSERT_FALSE(w.loadedScenes.empty());
    EXPECT_EQ(w.loadedScenes.back(), "Board");
    EXPECT_TRUE(w.hooks.called("event Board Online_Multiplayer=2"));
}

TEST_F(Selection, PlayAgainstTheComputer) {
    lobby->playWithComputerClick();
    SelectionColor& panel = *lobby->withComputerPlayerSeclectPanel.get();
    w.shell.advance(0.3);
    ASSERT_TRUE(panel.selectPinPlayerToggleGroup->select("4playerToggle"));
    w.shell.advance(0.15);
    panel.withComputerPlayerButtonClick();
    w.runFrames(2);
    // 0 marks a game against the computer; roomCategory is stored as 0 too, as this game has no
    // server room.
    EXPECT_EQ(w.shell.store.get(PKeys::COMPUTER_PLAYER), 0);
    EXPECT_EQ(w.shell.store.get(PKeys::roomCategory), 0);
    ASSERT_FALSE(w.loadedScenes.empty());
    EXPECT_EQ(w.loadedScenes.back(), "withComputerPlayerBoard");
    EXPECT_TRUE(w.hooks.called("event Board Play_With_Computer=4"));
}

TEST_F(Selection, TheComputerLevelIsTheStoredOneAndAChoiceIsKept) {
    // A missing node or toggle counts as off, so a renamed toggle fails the expectation instead of
    // crashing the test.
    auto levelOn = [&](const char* toggle) {
        auto* node = platform::ui::findNode(lobby->withComputerPlayerSeclectPanel->node(), toggle);
        auto* t = node ? node->getComponent<platform::ui::Toggle>() : nullptr;
        return t && t->isOn();
    };
    lobby->playWithComputerClick();
    SelectionColor& panel = *lobby->withComputerPlayerSeclectPanel.get();
    w.shell.advance(0.3);
    EXPECT_TRUE(levelOn("normalLevelToggle"));
    // take() empties the record of sounds, so the comparison further down sees only what the
    // choice of a level played.
    w.shell.audio.take();
    auto* group =
        platform::ui::find<platform::ui::BetterToggleGroup>(panel.node(), "selectLevelToggleGroup");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->select("hardLevelToggle"));
    w.shell.advance(0.15);
    EXPECT_EQ(w.shell.store.get(LocalKeys::ComputerLevel), "hard");
    EXPECT_EQ(w.shell.audio.take(), std::vector<std::string>{"play buttonClick"});

    // Opened again, the panel shows the stored level.
    panel.backButtonClick();
    w.shell.advance(0.5);
    // Changed behind the closed panel's back: the toggles were left on hard, so showing easy
    // afterwards proves that the level is read from the store on opening.
    w.shell.store.set(LocalKeys::ComputerLevel, "easy");
    w.shell.audio.take();
    lobby->playWithComputerClick();
    w.shell.advance(0.3);
    EXPECT_TRUE(levelOn("easyLevelToggle"));
    // The old toggle has to go off as the stored one comes on, and turning it on must not write
    // another level back.
    EXPECT_FALSE(levelOn("hardLevelToggle"));
    EXPECT_EQ(w.shell.store.get(LocalKeys::ComputerLevel), "easy");
    // The lobby button's click, and none for the level the panel turned on.
    EXPECT_EQ(w.shell.audio.take(), std::vector<std::string>{"play buttonClick"});
}

TEST_F(Selection, LocalGameGoesThroughThePlayerCountPanel) {
    lobby->playNpassClick();
    SelectionColor& panel = *lobby->localPlayerSeclectPanel.get();
    w.shell.advance(0.3);
    ASSERT_TRUE(panel.selectSingleOrTeamupToggleGroup->select("TeamUpplayerToggle"));
    w.shell.advance(0.15);
    EXPECT_EQ(w.shell.store.get(PKeys::SINGLE_ORTEAM_UP), "TeamUpplayerToggle");
    panel.nextButtonClick();
    // Time for the count panel to give way to the set-up view, which is reached through its
    // instance pointer from here on.
    w.shell.advance(0.5);
    auto* setUp = LocalPlayerForSingleView::instance;
    ASSERT_NE(setUp, nullptr);
    ASSERT_TRUE(setUp->node().activeSelf());
    // The team-up choice made on the first panel decides which form the second one shows.
    EXPECT_TRUE(setUp->teamUpGame->activeSelf());
    setUp->playButtonClick();
    w.runFrames(2);
    // Four players are stored although no player count was chosen in this test: the team-up form
    // plays with four.
    EXPECT_EQ(w.shell.store.get(LocalKeys::PlayerType), "4playerToggle");
    ASSERT_FALSE(w.loadedScenes.empty());
    EXPECT_EQ(w.loadedScenes.back(), "LocalPlayerBoard");
}

TEST_F(Selection, CreateAndJoinPrivateTables) {
    lobby->gameListClassicResponses = games();
    w.connect();
    lobby->playClassicFriendClick();
    w.shell.advance(1.2);
    // The first four-player game in the cached list; its id is what the create request below must
    // carry.
    ASSERT_EQ(priv().gameID, 21);

    priv().playWithFriendPlayButtonClick();
    ASSERT_TRUE(w.waitForRequest("PrivateCreateRequest"));
    EXPECT_EQ(w.requests("PrivateCreateRequest")[0].param,
              (Json{{"GAME_ID", 21}, {"JOIN_TYPE", "PLAYER"}}));
    w.push("PrivateCreateRequest", Json{{"status", false}, {"message", "No table"}});
    EXPECT_EQ(w.message(), "No table");
    // A refused table leaves no code behind, so nothing can be shared for a table that does not
    // exist.
    EXPECT_EQ(w.shell.store.get(PKeys::CODE), "");
    // Answers once more without a new request. Success stores the code, opens the share form as
    // host and closes the selection panel.
    w.push("PrivateCreateRequest", Json{{"status", true}, {"CODE", "K7Q2"}});
    EXPECT_EQ(w.shell.store.get(PKeys::CODE), "K7Q2");
    EXPECT_EQ(LobbyWorld::tableForm(), "host");
    EXPECT_FALSE(priv().shown());
    PrivateTableShareView::instance->hide();

    // Join by code, sent as typed.
    priv().show();
    // Swaps the create form for the join form within the same panel; exactly one of the two is
    // active.
    priv().joinButtonPrivateTableClick();
    EXPECT_FALSE(priv().createPrivateTablePanel->activeSelf());
    EXPECT_TRUE(priv().joinPrivateTablePanel->activeSelf());
    priv().privateJoinRoomCode->setText(" ab 12 ");
    priv().privateJoinRoomClick();
    ASSERT_TRUE(w.waitForRequest("PrivateJoinRequest"));
    // The spaces around and inside the code are kept, so the panel neither trims nor rejects what
    // was typed.
    EXPECT_EQ(w.requests("PrivateJoinRequest")[0].param, (Json{{"CODE", " ab 12 "}}));
    w.push("PrivateJoinRequest", Json{{"status", true}, {"CODE", "AB12"}, {"createdBy", "asha"}});
    // The stored code is the one in the server's answer, AB12, and not the typed text with its
    // spaces.
    EXPECT_EQ(w.shell.store.get(PKeys::CODE), "AB12");
    EXPECT_EQ(LobbyWorld::tableForm(), "guest");
    EXPECT_FALSE(priv().shown());
}

TEST_F(Selection, PrivateTabsAreColouredByTheFormShown) {
    lobby->gameType = LobbyView::GameType::ClassicFriend;
    priv().show();
    auto colour = [&](std::size_t tab) {
        // Tab 0 belongs to the create form and tab 1 to the join form; the colour is read from the
        // image on the button's own node.
        return priv().privateTableButton[tab]->node().getComponent<platform::ui::Image>()->color();
    };
    EXPECT_EQ(colour(0), SelectionColor::kTabOn);
    EXPECT_EQ(colour(1), SelectionColor::kTabOff);
    priv().joinButtonPrivateTableClick();
    EXPECT_EQ(colour(0), SelectionColor::kTabOff);
    EXPECT_EQ(colour(1), SelectionColor::kTabOn);
}

TEST_F(Selection, SelectGameIdStepsToTheGameOrEndsOnTheLast) {
    // Id 12 is the second two-player game and 22 the second four-player one. Id 999 is in neither
    // list, so the stepper runs to the end and stays on 12.
    for (const auto& [players, id, expected] :
         {std::tuple{"2", 12, 12}, std::tuple{"4", 22, 22}, std::tuple{"2", 999, 12}}) {
        SCOPED_TRACE(std::to_string(id));
        SelectionColor& panel = openClassic();
        w.shell.advance(0.3);
        panel.selectGameId(players, id);
        w.shell.advance(0.5);
        EXPECT_EQ(panel.gameID, expected);
        panel.backButtonClick();
        w.shell.advance(0.5);
    }
}

TEST_F(Selection, SelectGameIdOfABiteGameChoosesTheBiteMode) {
    lobby->gameListClassicResponses = gamesWithBite();
    lobby->gameType = LobbyView::GameType::Classic;
    online().show();
    w.shell.advance(0.3);
    // Bite games are not in the classic stepper that the panel opens with, so the mode has to
    // change before 42 can be reached.
    online().selectGameId("2", 42);
    w.shell.advance(0.5);
    EXPECT_EQ(online().mode, SelectionColor::Mode::Bite);
    EXPECT_EQ(online().gameID, 42);
}

TEST_F(Selection, SelectGameIdWaitsForTheList) {
    w.connect();
    lobby->gameType = LobbyView::GameType::Classic;
    online().show();
    online().selectGameId("2", 12);
    w.shell.advance(0.5);
    // No list has arrived, so nothing is selected; the wanted game is remembered until there is
    // one.
    EXPECT_EQ(online().gameID, 0);
    // games() is written out and parsed again to get the JSON that the server would send.
    w.push("GameListRequest", Json::parse(Ludo::model::writeJson(games())));
    w.shell.advance(1.5);
    EXPECT_EQ(online().gameID, 12);
}

TEST_F(Selection, TheInvitedTableStaysChosenWhenTheListComesAgain) {
    w.connect();
    lobby->gameListClassicResponses = games();
    lobby->gameType = LobbyView::GameType::Classic;
    online().show();
    online().selectGameId("2", 12);
    w.shell.advance(0.5);
    ASSERT_EQ(online().gameID, 12);
    // The panel's own refresh, then the server's answer to it.
    w.shell.advance(SelectionColor::kRefreshDelay.count());
    EXPECT_EQ(online().gameID, 12);
    // The second way to lose the choice is a new list from the server, which is filtered as well.
    w.push("GameListRequest", Json::parse(Ludo::model::writeJson(games())));
    w.shell.advance(0.5);
    EXPECT_EQ(online().gameID, 12) << "a fresh list went back to the cheapest table";
    EXPECT_EQ(online().EntryAmountText->text(), "50");

    // The player steps the fee: the invitation no longer holds.
    ASSERT_TRUE(
        uitest::clickCentre(w.shell.stage, uitest::shownNode(online().node(), "minusButton")));
    // One step down from 12. From here the player's own choice counts, so the list pushed next
    // must not bring 12 back.
    EXPECT_EQ(online().gameID, 11);
    w.push("GameListRequest", Json::parse(Ludo::model::writeJson(games())));
    w.shell.advance(0.5);
    EXPECT_EQ(online().gameID, 11);
}

TEST(OfflinePlayOnStart, TheLobbyPlaysTheChoicesOnItsPanelsAndOpensTheBoardOnce) {
    using Opponents = OfflinePlay::Opponents;
    // One choice of offline play together with what it must leave in the store and the scene that
    // it must open.
    struct Case {
        OfflinePlay play;
        const char* scene;
        int computer;  // COMPUTER_PLAYER: 0 against the computer
        const char* colour;
        const char* players;
    };
    const Case cases[] = {
        {{Opponents::Computer, 4, PinColor::BLUE},
         "withComputerPlayerBoard",
         0,
         "BluePinToggle",
         "4playerToggle"},
        {{Opponents::Computer, 2, PinColor::RED},
         "withComputerPlayerBoard",
         0,
         "RedPinToggle",
         "2playerToggle"},
        {{Opponents::People, 3, PinColor::YELLOW},
         "LocalPlayerBoard",
         1,
         "YellowPinToggle",
         "3playerToggle"},
        {{Opponents::People, 4, PinColor::GREEN},
         "LocalPlayerBoard",
         1,
         "GreenPinToggle",
         "4playerToggle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + std::string(" ") + c.colour + " " + c.players);
        // A new world for each case, so no colour, player count or loaded scene is carried over
        // from the case before.
        LobbyWorld w;
        w.setSettings(0, 0);
        // Set before open(), because the lobby picks the request up when it opens.
        w.playOnStart = c.play;
        w.open();
        w.shell.advance(1.5);
        ASSERT_FALSE(w.loadedScenes.empty());
        EXPECT_EQ(w.loadedScenes.back(), c.scene);
        EXPECT_EQ(w.shell.store.get(PKeys::COMPUTER_PLAYER), c.computer);
        EXPECT_EQ(w.shell.store.get(LocalKeys::pinColor), c.colour);
        EXPECT_EQ(w.shell.store.get(LocalKeys::PlayerType), c.players);
        EXPECT_EQ(w.shell.store.get(PKeys::SINGLE_ORTEAM_UP), "singlePlayerToggle");
        // The lobby clears the request once it has used it; otherwise every return to the lobby
        // would start another game.
        EXPECT_FALSE(w.playOnStart) << "asked for once only";

        // Back in the lobby, nothing opens by itself.
        const std::size_t loads = w.loadedScenes.size();
        w.open();
        w.shell.advance(1.5);
        // The one extra load is the lobby's own, made by open(); another board would make it two.
        EXPECT_EQ(w.loadedScenes.size(), loads + 1);
    }
}

TEST(OfflinePlayOnStart, ALongFrameOfTheLobbyStillStartsOnTheChosenColour) {
    // In the app the lobby's first frames may be long (pictures, fonts):
    // one frame past every delay must not start the game before the
    // choices are reported.
    for (const double frame : {0.3, 0.6, 1.2}) {
        SCOPED_TRACE(frame);
        LobbyWorld w;
        w.setSettings(0, 0);
        w.playOnStart = OfflinePlay{OfflinePlay::Opponents::Computer, 2, PinColor::GREEN};
        w.open();
        // Stepping the clock by hand and ticking once gives a single frame of this length, where
        // advance() would run many short frames and the delays would expire in turn.
        w.shell.clock.step(platform::Seconds(frame));
        w.shell.loop.tick();
        w.shell.advance(1.5);
        ASSERT_FALSE(w.loadedScenes.empty());
        EXPECT_EQ(w.loadedScenes.back(), "withComputerPlayerBoard");
        // Had the game started before the colour toggle reported its change, another colour would
        // be stored here.
        EXPECT_EQ(w.shell.store.get(LocalKeys::pinColor), "GreenPinToggle");
    }
}

}  // namespace
}  // namespace LudoGame::test
