// The replay screen over a real match's record: it plays the record on the
// real board to the match's final board at any speed without a word to the
// game server and deaf to the live session, pauses, steps one message at a
// time (waiting for a walking pin), sets the speed as the loop's time
// scale, shows the record's dice check with its details, keeps the
// player's own settings untouched, and leaves by its button or the back key.

#include <gtest/gtest.h>

#include <map>

#include "BoardFixture.h"
#include "LiveMatch.h"
#include "board/FairDiceView.h"
#include "board/PinView.h"
#include "board/PlayerView.h"
#include "board/ReplayScene.h"
#include "board/ReplayView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame::test {
namespace {

namespace ui = platform::ui;
using namespace std::chrono_literals;

// The pins where the record leaves them, worked out from its moves alone.
std::map<int, int> finalPins(const fairplay::MatchRecord& record) {
    std::map<int, int> pins;
    for (const auto& seat : record.seats)
        for (int i = 0; i < 4; ++i)
            pins[seat.pos * 4 + i + 1] = seat.pins[static_cast<std::size_t>(i)];
    for (const auto& e : record.events) {
        if (e.kind != fairplay::EventKind::Move) continue;
        pins[e.pin] = e.to;
        if (e.captured) pins[e.captured] = record.game.gameSubType == 1 ? 0 : -1;
    }
    return pins;
}

class ReplayViewTest : public BoardFixture {
  protected:
    static const LiveMatch& live() {
        static const LiveMatch match = playLiveMatch();
        return match;
    }

    explicit ReplayViewTest(fairplay::MatchRecord record = live().record) {
        history.keep(
            {{record.room, record.game.id, record.endedAt, fairplay::writeRecord(record)}});
        history.choose(0);
        auto geometry = board::BoardGeometry::load(geometryFile());
        EXPECT_TRUE(geometry.ok()) << geometry.error();
        geometry_.emplace(std::move(geometry).value());
        scenes.registerScene("ReplayBoard", board::buildReplayScene(
                                                {[this] {
                                                     BoardContext ctx{
                                                         loop,     stage,      tweens,        store,
                                                         requests, *geometry_, layoutFolder()};
                                                     ctx.hooks = &hooks;
                                                     ctx.scenes = &scenes;
                                                     return ctx;
                                                 },
                                                 history,
                                                 requests,
                                                 {[this] { ++toList; }, [this] { ++fromStart; }}}));
        store.set(Constants::LocalKeys::pinColor, "BluePinToggle");
        EXPECT_TRUE(scenes.load("ReplayBoard").ok());
        loop.advanceFrames(2);
    }
    ~ReplayViewTest() override {
        (void)scenes.load("LobbyScene");
        loop.advanceFrames(2);
        EXPECT_EQ(loop.timeScale(), 1.0) << "the replay's speed outlived it";
    }

    ReplayView& replay() { return *ReplayView::instance; }
    BoardView& board() { return *BoardView::instance; }
    ui::Node& controls() { return replay().node(); }
    void click(std::string_view name) {
        auto* button = ui::find<ui::Button>(controls(), name);
        ASSERT_NE(button, nullptr) << name;
        button->onClick.raise();
    }
    std::string text(ui::Node& root, std::string_view name) {
        auto* label = ui::find<ui::Label>(root, name);
        return label ? label->text() : "<none>";
    }
    std::string caption(std::string_view button) {
        ui::Node* node = ui::findNode(controls(), button);
        return node ? text(*node, "caption") : "<none>";
    }
    // Runs up to `limit` of game time until the replay is finished.
    bool playToTheEnd(platform::Seconds limit = 4000s) {
        for (platform::Seconds t{0}; t < limit && !replay().finished(); t += 1s) loop.advance(1s);
        loop.advance(3s);  // the last walk
        return replay().finished();
    }
    std::map<int, int> boardPins() {
        std::map<int, int> pins;
        for (auto* pin : board().pinList)
            if (pin->id != 0) pins[pin->id] = pin->currentPositon;
        return pins;
    }

    MatchHistory history{{}};
    std::optional<board::BoardGeometry> geometry_;
    int toList = 0;
    int fromStart = 0;
};

TEST_F(ReplayViewTest, PlaysToTheMatchsFinalBoardDeafToTheSessionAndSilentToTheServer) {
    ASSERT_NE(ReplayView::instance, nullptr);
    EXPECT_TRUE(replay().playing());
    click("speed4");
    EXPECT_EQ(loop.timeScale(), 4.0);
    // The live session goes on meanwhile: nothing of it reaches the replay.
    using SM = ServerManager;
    loop.advance(5s);
    const std::size_t at = replay().position();
    ASSERT_GT(at, 0u);
    raise(SM::OnConnectionLostEventer, "{}");
    raise(SM::DiceTurnEventer,
          R"({"ROOM_NAME":"room1","PLAYER":{"userName":"me","pos":0},"DICE":6,"ROLL_INDEX":0})");
    raise(SM::UpdatePlayerEventer, R"({"ROOM_NAME":"room-9","PLAYER":[],"DICE_COMMITMENT":"c"})");
    loop.advanceFrames(2);
    EXPECT_FALSE(DisconnectView::instance->node().activeSelf());
    EXPECT_FALSE(board().diseSpriteHolder->node().activeSelf());

    ASSERT_TRUE(playToTheEnd());
    EXPECT_EQ(replay().position(), replay().stepCount());
    EXPECT_EQ(boardPins(), finalPins(live().record));
    EXPECT_EQ(text(controls(), "clock"), BoardView::clockText(replay().totalMs()) + " / " +
                                             BoardView::clockText(replay().totalMs()));
    EXPECT_TRUE(requests.sent.empty()) << requests.sent.front();
    // No one looking at a replay rolls or taps a pin.
    for (auto* seat : board().playerViews) {
        EXPECT_FALSE(seat->gift->node().activeSelf());
        seat->canDiceRoll = true;
        seat->OnDiceClick();
    }
    for (auto* pin : board().pinList) board().pinClick(*pin);
    EXPECT_TRUE(requests.sent.empty()) << requests.sent.front();

    // The end: "Again" plays it from the start.
    EXPECT_EQ(caption("playButton"), "Again");
    EXPECT_FALSE(ui::find<ui::Button>(controls(), "stepButton")->interactable());
    click("playButton");
    EXPECT_EQ(fromStart, 1);
}

TEST_F(ReplayViewTest, PausesStepsOneMessageAtATimeAndSetsTheSpeed) {
    EXPECT_EQ(caption("playButton"), "Pause");
    click("playButton");
    EXPECT_FALSE(replay().playing());
    EXPECT_EQ(caption("playButton"), "Play");
    const std::size_t paused = replay().position();
    loop.advance(30s);
    EXPECT_EQ(replay().position(), paused) << "a paused replay moved on";

    // Step by step up to the first move, which walks its pin.
    std::size_t moves = 0;
    for (std::size_t i = 1; moves == 0 && i < 400; ++i) {
        click("stepButton");
        loop.advanceFrames(1);
        EXPECT_EQ(replay().position(), paused + i);
        moves += board().isMovePinAnim ? 1 : 0;
    }
    ASSERT_EQ(moves, 1u) << "no walking pin in the first steps";
    // A step asked for while the pin walks waits for it.
    const std::size_t walking = replay().position();
    click("stepButton");
    loop.advanceFrames(1);
    EXPECT_EQ(replay().position(), walking);
    loop.advance(3s);
    EXPECT_FALSE(board().isMovePinAnim);
    EXPECT_EQ(replay().position(), walking + 1);
    EXPECT_FALSE(replay().playing());

    // Speeds: the loop's time scale, the chosen button gold; others ignored.
    for (const int factor : {2, 4, 1}) {
        click("speed" + std::to_string(factor));
        EXPECT_EQ(loop.timeScale(), factor);
        for (const int other : ReplayView::kSpeeds) {
            auto* image = ui::findNode(controls(), "speed" + std::to_string(other))
                              ->getComponent<ui::Image>();
            EXPECT_EQ(image->sprite(), other == factor ? "Ui/button-gold" : "Ui/button-secondary");
        }
    }
    replay().setSpeed(3);
    EXPECT_EQ(replay().speed(), 1);

    // Playing again goes on from where it stood; twice the speed, twice the pace.
    click("playButton");
    const std::size_t from = replay().position();
    loop.advance(20s);
    const std::size_t atOne = replay().position() - from;
    click("speed2");
    const std::size_t from2 = replay().position();
    loop.advance(20s);
    EXPECT_GT(replay().position() - from2, atOne) << "×2 was no faster than ×1";
}

TEST_F(ReplayViewTest, ShowsTheRecordsDiceCheckKeepsThePlayersSettingsAndLeaves) {
    // The header and the board's own buttons of a live match.
    EXPECT_EQ(text(controls(), "title"), "Classic with friends · 2 players");
    const std::string subtitle = text(controls(), "subtitle");
    EXPECT_TRUE(subtitle.ends_with(" · Lost") || subtitle.ends_with(" · Won")) << subtitle;
    for (const char* part : {"settingButton", "infoButton", "GameImage"})
        EXPECT_FALSE(ui::findNode(board().node(), part)->activeSelf()) << part;
    EXPECT_EQ(ui::findNode(board().node(), "backButton")->activeInHierarchy(), false);

    ui::Node& line = *ui::findNode(controls(), "fairDice");
    ASSERT_TRUE(line.activeSelf());
    EXPECT_EQ(text(line, "caption"), "Fair dice: verified");
    line.getComponent<ui::Button>()->onClick.raise();
    ASSERT_TRUE(FairDiceView::instance->node().activeSelf());

    // The player's own settings are not the replay's.
    EXPECT_EQ(store.get(Constants::LocalKeys::pinColor), "BluePinToggle");
    EXPECT_EQ(store.get(Constants::PKeys::ROOM_NAME), "room1");

    // The back key closes the details first, then leaves; once per press.
    stage.setBackHeld(true);
    loop.advanceFrames(3);
    EXPECT_FALSE(FairDiceView::instance->node().activeSelf());
    EXPECT_EQ(toList, 0);
    stage.setBackHeld(false);
    loop.advanceFrames(1);
    stage.setBackHeld(true);
    loop.advanceFrames(3);
    EXPECT_EQ(toList, 1);
    stage.setBackHeld(false);
    click("backButton");
    EXPECT_EQ(toList, 2);
}

// A record whose dice do not derive from its seeds says so beside the replay.
class TamperedReplayTest : public ReplayViewTest {
  protected:
    static fairplay::MatchRecord tampered() {
        auto record = live().record;
        for (auto& e : record.events)
            if (e.kind == fairplay::EventKind::Turn && e.roll == 3) e.dice = e.dice % 6 + 1;
        return record;
    }
    TamperedReplayTest() : ReplayViewTest(tampered()) {}
};

TEST_F(TamperedReplayTest, SaysTheDiceAreNotVerified) {
    ui::Node& line = *ui::findNode(controls(), "fairDice");
    EXPECT_EQ(text(line, "caption"), "Fair dice: NOT verified");
}

// The replay board's settings follow the viewer's place and the table's size.
TEST(ReplayStore, TheViewersColourAtTheBottomAndTheTablesSize) {
    auto prefs = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*prefs, credentials};
    fairplay::MatchRecord r;
    r.room = "room-4-2";
    r.category = 1;
    r.seats = {{0, "a", "A", "", false, {}, 4, 0, 0},
               {1, "bot2", "B", "", true, {}, 4, 0, 0},
               {2, "me", "Me", "", false, {}, 3, 1, 360},
               {3, "c", "C", "", false, {}, 4, 0, 0}};
    const struct {
        const char* viewer;
        std::size_t seats;
        const char* colour;
        const char* type;
    } cases[] = {{"me", 4, "YellowPinToggle", "4playerToggle"},
                 {"bot2", 4, "RedPinToggle", "4playerToggle"},
                 {"me", 3, "YellowPinToggle", "3playerToggle"},
                 {"nobody", 2, "RedPinToggle", "2playerToggle"}};
    for (const auto& c : cases) {
        fairplay::MatchRecord record = r;
        record.seats.resize(c.seats);
        board::prepareReplayStore(store, record, c.viewer);
        EXPECT_EQ(store.get(Constants::LocalKeys::pinColor), c.colour) << c.viewer << c.seats;
        EXPECT_EQ(store.get(Constants::LocalKeys::PlayerType), c.type) << c.viewer << c.seats;
        EXPECT_EQ(store.get(Constants::PKeys::ROOM_NAME), "room-4-2");
        EXPECT_EQ(store.get(Constants::PKeys::roomCategory), 1);
        EXPECT_EQ(store.get(Constants::PKeys::ONLINE_PLAYER), 1);
    }
}

}  // namespace
}  // namespace LudoGame::test
