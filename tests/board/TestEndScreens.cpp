/*
 * Checks what the players see when a match ends: the text of each result row, the lose and win
 * screens online and offline, the moving decorations, and the fair dice line with its details. The
 * screens take their rows from the view's gamePlayer, so the tests fill that before calling
 * show(). The fair dice tests first play the whole exchange of messages, because the verdict on
 * the end screen comes from what the board gathered during the match.
 */
#include "BoardFixture.h"
#include "board/Decorations.h"
#include "board/FairDiceView.h"
#include "fairplay/FairDice.h"
#include "platform/codec/Hex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;
using Status = Ludo::model::Player::Status;

TEST(ResultText, RowTextsOfBothScreens) {
    auto preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    // Loads the texts that the rows below are compared with.
    langtest::LanguageTables english{store};
    struct Case {
        Status status;
        bool local, loser;
        const char* text;
    };
    // The screen counts as well as the status. A local row on the win screen shows the amount even
    // while ACTIVE, whereas a WINNER on the lose screen reads "Lose". CANCEL gives an empty text
    // on both.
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
    // Whole amounts lose their decimals. 0.1f must not show its widened value, which is about
    // 0.10000000149 as a double.
    EXPECT_EQ(floatText(40.0f), "40");
    EXPECT_EQ(floatText(0.1f), "0.1");
}

TEST_F(BoardFixture, LoserScreenForOnePlayerSaysLeft) {
    open();
    Ludo::model::Player me;
    me.userName = "me";
    me.name = "Me";
    view->gamePlayer.PLAYER = {me};
    // The argument is the number of rows: with one player the second row's panel stays hidden. No
    // status is set on the player, and the row still reads "Left".
    LoseView::instance->show(1);
    EXPECT_EQ(LoseView::instance->playersChips[0]->text(), "Left");
    EXPECT_FALSE(LoseView::instance->noOfPlayersWinPanel[1]->activeSelf());
}

TEST_F(BoardFixture, WinnerScreenOpensFromNothingAndGoesBackToTheLobby) {
    open();
    Ludo::model::Player me;
    me.userName = "me";
    // A web address is not a sprite name, so the row has to show the default picture in its place.
    me.image = "https://pictures.example/me.png";
    view->gamePlayer.PLAYER = {me};
    auto& win = *CongratulationView::instance;
    win.show(1);
    // One frame in, the backdrop must have its full size while the pop-up has barely begun to
    // grow. Scaling the whole screen instead would leave the board uncovered at the start.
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
    // Players are indexed by seat, so four entries are needed although just seats 0 and 2 play.
    view->gamePlayer.PLAYER.resize(4);
    view->gamePlayer.PLAYER[2].status = Status::WINNER;
    view->gamePlayer.PLAYER[2].winPos = 1;
    // The offline rows take their pictures from the seats, so different ones are set to show which
    // seat landed in which row.
    view->playerViews[0]->PlayerImage->setSprite("Avtar/red");
    view->playerViews[2]->PlayerImage->setSprite("Avtar/yellow");
    auto& win = *CongratulationView::instance;
    // Rows follow the result and not the seats: seat 2 won and moves to row 0, while its name
    // still comes from the seat, 2 + 1 = "Player 3". The medals belong to the rows.
    win.showForLocalPlayer(2);
    // The winner first, under the seat's name, with the first place's medal.
    EXPECT_EQ(win.playersName[0]->text(), "Player 3");
    EXPECT_EQ(win.playersChips[0]->text(), "Winner");
    EXPECT_EQ(win.playersImage[0]->sprite(), "Avtar/yellow");
    EXPECT_EQ(win.placeImage[0]->sprite(), "Badge/place1");
    EXPECT_EQ(win.playersName[1]->text(), "Player 1");
    EXPECT_EQ(win.playersChips[1]->text(), "Loser");
    EXPECT_EQ(win.playersImage[1]->sprite(), "Avtar/red");
    EXPECT_EQ(win.placeImage[1]->sprite(), "Badge/place2");
    EXPECT_FALSE(win.prizeImage[0]->activeSelf());  // nothing to win offline
}

TEST_F(BoardFixture, OfflineTeamUpResultNamesThePairs) {
    // Stored before open(), like the other settings that a board is opened with.
    store.set(Constants::PKeys::SINGLE_ORTEAM_UP, "TeamUpplayerToggle");
    open(BoardMode::LocalPlayers);
    view->gamePlayer.PLAYER.resize(4);
    // Seats 1 and 3 form a pair. No winPos is given, so the status alone brings them to the top,
    // in seat order; the losing pair follows from seat 0.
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
        // The times add up: 90 degrees after 0.9 s, 180 after 1.8 s and 225 after 2.25 s. The
        // width is the starting 2.0 times the size of the cosine, so the last is 2 * 0.707 = 1.41.
        // It never turns negative, and the tolerance leaves room for whole frames.
        platform::Seconds after;
        float width;
    } turns[] = {{0.9s, 0.0f}, {0.9s, 2.0f}, {0.45s, 1.41f}};
    for (const auto& turn : turns) {
        loop.advance(turn.after);
        EXPECT_NEAR(spinner.scale().x, turn.width, 0.08f);
        EXPECT_FLOAT_EQ(spinner.scale().y, 1.5f);
        EXPECT_FLOAT_EQ(spinner.rotation(), 15.0f);
    }

    // The settings are made while the holder is off, so that switching it on starts the sweep with
    // them and not with the defaults.
    shineHolder.setActive(false);
    effect.shine = &shine;
    effect.offset = 50;
    effect.speed = 0.5f;
    // Returning the lower bound makes the wait fixed, so the sweep can be checked at set times:
    // right of the middle after 0.3 s, back on the left after 0.8 s.
    effect.random = [](float lo, float) { return lo; };
    effect.MinDelay = 0.2f;
    shineHolder.setActive(true);
    loop.advance(0.3s);
    EXPECT_GT(shine.position().x, 0.0f);
    loop.advance(0.5s);
    EXPECT_LE(shine.position().x, 0.0f);  // back at -offset, waiting again
}

// The messages of a match's fair dice as the server sends them, with one
// shown roll changed when `tamper`.
class FairDiceEndTest : public BoardFixture {
  protected:
    // Plays the exchange in the order the check depends on: commitment, the player's seed, the
    // table of seeds, the rolls and, if wanted, the reveal. A failing ASSERT in here leaves this
    // helper but not the test that called it.
    void playFairDice(bool tamper, bool reveal = true) {
        // 64 hex digits make 32 bytes. The text goes into the messages, the bytes into the
        // deriver.
        const std::string serverSeed(64, '5');
        const std::string commitment = *fairplay::commitmentOf(serverSeed);
        using SM = ServerManager;
        raise(SM::UpdatePlayerEventer,
              R"({"ROOM_NAME":"room1","roomStatus":true,"DICE_COMMITMENT":")" + commitment + "\"}");
        ASSERT_FALSE(requests.sent.empty());
        const std::string sent = requests.sent.back();
        ASSERT_EQ(sent.rfind("DiceSeedRequest room1 ", 0), 0u) << sent;
        // The board picks its own seed, so the test has to read it from the request behind the
        // fixed prefix.
        const std::string mySeed = sent.substr(std::string("DiceSeedRequest room1 ").size());
        raise(SM::DiceSeedResponseEventer,
              R"({"status":true,"ROOM_NAME":"room1","SEED":")" + mySeed + "\"}");
        const std::string seeds = R"([{"pos":0,"SEED":")" + mySeed + "\"}]";
        raise(SM::DiceSeedsEventer, R"({"ROOM_NAME":"room1","DICE_COMMITMENT":")" + commitment +
                                        R"(","DICE_SEEDS":)" + seeds + R"(,"ROLLS":[]})");
        // Works out the true rolls from the server seed and the seed table, so that an honest
        // match agrees with the board's own check.
        const fairplay::DiceDeriver dice(*platform::codec::hexToBytes(serverSeed),
                                         fairplay::tableText({{0, mySeed}}));
        for (int n = 0; n < 4; ++n) {
            // r % 6 + 1 is a valid face that differs from r: 2 becomes 3, and 6 becomes 1.
            const int shown = tamper && n == 2 ? dice.roll(2) % 6 + 1 : dice.roll(n);
            raise(SM::DiceTurnEventer, R"({"ROOM_NAME":"room1","ROLL_INDEX":)" + std::to_string(n) +
                                           R"(,"DICE":)" + std::to_string(shown) + "}");
        }
        if (reveal)
            raise(SM::DiceRevealEventer, R"({"ROOM_NAME":"room1","DICE_COMMITMENT":")" +
                                             commitment + R"(","SERVER_SEED":")" + serverSeed +
                                             R"(","DICE_SEEDS":)" + seeds + R"(,"ROLL_COUNT":4})");
    }
};

TEST_F(FairDiceEndTest, EndScreensShowTheFairDiceCheckWithItsDetails) {
    struct Case {
        const char* name;
        bool tamper, reveal;
        const char* line;
        const char* detail;
    };
    // Four rolls are played, numbered from 0, so "Roll 3" is the last one and shows that the list
    // is complete. "Roll 2" is the one that tampering changes.
    const Case cases[] = {
        {"honest", false, true, "Fair dice: verified", "Roll 3: "},
        {"a changed roll", true, true, "Fair dice: NOT verified", "Roll 2 was shown as"},
        {"no reveal", false, false, "Fair dice: not checked, no reveal", "did not reveal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The board of the case before has to be gone, with a frame run after its destruction,
        // before open() builds the next.
        if (root) {
            root->destroy();
            loop.advanceFrames(1);
        }
        // The helper reads the last request, which must not be left over from an earlier case.
        requests.sent.clear();
        open();
        playFairDice(c.tamper, c.reveal);
        Ludo::model::Player me;
        me.userName = "me";
        view->gamePlayer.PLAYER = {me};
        auto& lose = *LoseView::instance;
        lose.show(1);
        ASSERT_TRUE(lose.fairDiceNode->activeSelf());
        EXPECT_EQ(platform::ui::find<platform::ui::Label>(*lose.fairDiceNode, "caption")->text(),
                  c.line);
        lose.fairDiceNode->getComponent<platform::ui::Button>()->onClick.raise();
        loop.advanceFrames(1);
        auto& details = *FairDiceView::instance;
        ASSERT_TRUE(details.node().activeSelf());
        std::string all;
        platform::ui::Node& content = *platform::ui::findNode(details.node(), "content");
        // The details are one label per line; joining them lets the test look for a text without
        // knowing its line.
        for (std::size_t i = 0; i < content.childCount(); ++i)
            all += content.child(i)->getComponent<platform::ui::Label>()->text() + "\n";
        EXPECT_NE(all.find(c.detail), std::string::npos) << all;
        // The commitment is listed in all three cases, even when nothing was revealed.
        EXPECT_NE(all.find("Commitment: "), std::string::npos);
    }
}

TEST_F(BoardFixture, AMatchWithoutFairDiceShowsNoLine) {
    open();
    // Without DICE_COMMITMENT the board must neither send a seed nor show a verdict.
    raise(ServerManager::UpdatePlayerEventer, R"({"ROOM_NAME":"room1","roomStatus":true})");
    Ludo::model::Player me;
    me.userName = "me";
    view->gamePlayer.PLAYER = {me};
    CongratulationView::instance->show(1);
    EXPECT_FALSE(CongratulationView::instance->fairDiceNode->activeSelf());
    // The empty check comes first because back() must not be called on an empty list.
    EXPECT_TRUE(requests.sent.empty() || requests.sent.back().rfind("DiceSeed", 0) != 0);
}

}  // namespace
}  // namespace LudoGame::test
