#include "BoardFixture.h"
#include "board/Decorations.h"
#include "platform/ui/Find.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;
using Status = Ludo::model::Player::Status;

TEST(ResultText, RowTextsOfBothScreens) {
    auto preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    langtest::LanguageTables english{store};
    struct Case {
        Status status;
        bool local, loser;
        const char* text;
    };
    const Case cases[] = {
        {Status::ACTIVE, true, false, "+12.5"},  // the local winner row, whatever the status
        {Status::WINNER, false, false, "+12.5"},
        {Status::ACTIVE, false, false, "Playing"},
        {Status::DISCONNECT, false, true, "Disconnect"},
        {Status::LEAVE, false, true, "Left"},
        {Status::LOSS, false, false, "Lose"},
        {Status::WINNER, true, true, "Lose"},
        {Status::CANCEL, false, false, ""},
        {Status::CANCEL, false, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resultText(static_cast<int>(c.status), 12.5f, c.local, c.loser), c.text)
            << static_cast<int>(c.status) << c.local << c.loser;
    }
    EXPECT_EQ(floatText(40.0f), "40");
    EXPECT_EQ(floatText(0.1f), "0.1");
}

TEST_F(BoardFixture, LoserScreenForOnePlayerSaysLeft) {
    open();
    Ludo::model::Player me;
    me.userName = "me";
    me.name = "Me";
    view->gamePlayer.PLAYER = {me};
    LoseView::instance->show(1);
    EXPECT_EQ(LoseView::instance->playersChips[0]->text(), "Left");
    EXPECT_FALSE(LoseView::instance->noOfPlayersWinPanel[1]->activeSelf());
}

TEST_F(BoardFixture, WinnerScreenOpensFromNothingAndGoesBackToTheLobby) {
    open();
    Ludo::model::Player me;
    me.userName = "me";
    me.image = "https://pictures.example/me.png";
    view->gamePlayer.PLAYER = {me};
    auto& win = *CongratulationView::instance;
    win.show(1);
    loop.advanceFrames(1);
    // The dimmed backdrop covers the board at once; its pop-up grows.
    platform::ui::Node& popUp = *platform::ui::findNode(win.node(), "popUp");
    EXPECT_FLOAT_EQ(win.node().scale().x, 1.0f);
    EXPECT_LT(popUp.scale().x, 0.2f);
    loop.advance(0.4s);
    EXPECT_FLOAT_EQ(popUp.scale().x, 1.0f);
    EXPECT_TRUE(win.particle1->activeSelf());
    EXPECT_EQ(win.playersImage[0]->sprite(),
              "Default/default-user");  // web pictures are downloaded
    win.backButtonClick();
    EXPECT_EQ(scenes.pendingScene(), "LobbyScene");
    EXPECT_EQ(hooks.interstitials, 1);
}

TEST_F(BoardFixture, OfflineTwoSeatResultWonByPlayerTwo) {
    open(BoardMode::LocalPlayers);
    view->gamePlayer.PLAYER.resize(4);
    view->gamePlayer.PLAYER[2].status = Status::WINNER;
    view->gamePlayer.PLAYER[2].winPos = 1;
    view->playerViews[0]->localPlayerImage->setSprite("Avtar/red");
    view->playerViews[2]->localPlayerImage->setSprite("Avtar/yellow");
    auto& win = *CongratulationView::instance;
    win.showForLocalPlayer(2);
    EXPECT_EQ(win.playersName[0]->text(), "1");
    EXPECT_EQ(win.playersChips[0]->text(), "Winner");
    EXPECT_EQ(win.playersImage[0]->sprite(), "Avtar/yellow");
    EXPECT_EQ(win.playersName[1]->text(), "2");
    EXPECT_EQ(win.playersChips[1]->text(), "Loser");
    EXPECT_EQ(win.playersImage[1]->sprite(), "Avtar/red");
}

TEST_F(BoardFixture, OfflineTeamUpResultNamesThePairs) {
    store.set(Constants::PKeys::SINGLE_ORTEAM_UP, "TeamUpplayerToggle");
    open(BoardMode::LocalPlayers);
    view->gamePlayer.PLAYER.resize(4);
    view->gamePlayer.PLAYER[1].status = Status::WINNER;
    view->gamePlayer.PLAYER[3].status = Status::WINNER;
    auto& win = *CongratulationView::instance;
    win.showForLocalPlayer(4);
    EXPECT_EQ(win.playersName[0]->text(), "Player 2");
    EXPECT_EQ(win.playersName[1]->text(), "Player 4");
    EXPECT_EQ(win.playersName[2]->text(), "Player 1");
    EXPECT_EQ(win.playersChips[3]->text(), "Loser");
}

TEST_F(BoardFixture, DecorationsSpinAndSweep) {
    open();
    auto& spinner = root->addChild("spinner");
    spinner.setRotation(15);
    spinner.setScale({2.0f, 1.5f});
    spinner.addComponent<Rotate>();
    auto& shineHolder = root->addChild("shineHolder");
    auto& shine = shineHolder.addChild("shine");
    auto& effect = shineHolder.addComponent<ShineEffect>();
    // A card turning about the vertical axis: edge-on at 90°, full width
    // again at 180°; the screen-plane angle and the height stay.
    const struct {
        platform::Seconds after;
        float width;
    } turns[] = {{0.9s, 0.0f}, {0.9s, 2.0f}, {0.45s, 1.41f}};
    for (const auto& turn : turns) {
        loop.advance(turn.after);
        EXPECT_NEAR(spinner.scale().x, turn.width, 0.08f);
        EXPECT_FLOAT_EQ(spinner.scale().y, 1.5f);
        EXPECT_FLOAT_EQ(spinner.rotation(), 15.0f);
    }

    shineHolder.setActive(false);
    effect.shine = &shine;
    effect.offset = 50;
    effect.speed = 0.5f;
    effect.random = [](float lo, float) { return lo; };
    effect.MinDelay = 0.2f;
    shineHolder.setActive(true);
    loop.advance(0.3s);
    EXPECT_GT(shine.position().x, 0.0f);
    loop.advance(0.5s);
    EXPECT_LE(shine.position().x, 0.0f);  // back at -offset, waiting again
}

}  // namespace
}  // namespace LudoGame::test
