// The recent-matches list and the replay of a real match as a player sees
// them, with the mouse, drawn with the real renderer, layouts, pictures and
// fonts to PNG files under the build folder (screenshots/replay-*.png): the
// list, a tap on a row, the replay playing, its dice details, the end at
// ×4, the way back to the list, and a list that could not be fetched.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "account/Shell.h"
#include "board/BoardGeometry.h"
#include "board/LiveMatch.h"
#include "board/RecordingRequests.h"
#include "board/ReplayScene.h"
#include "board/ReplayView.h"
#include "device/RemoteContentController.h"
#include "lobby/RecentMatchesView.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/render/StageCamera.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/MatchSamples.h"

namespace LudoGame {
namespace {

namespace ui = platform::ui;
using namespace std::chrono_literals;

// Runs the list and the replay as one application on a fake clock, with a pointer in place of a
// player. The rows come from `history`, whose fetch function below answers within the call, and a
// click on a row loads ReplayBoard, which is built on that same `history` and so finds the chosen
// match there. The replay's way back loads RecentMatches again. Time passes only through
// advance(), so each picture is taken at a chosen moment of an animation.
class ReplayScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        ASSERT_TRUE(opened) << opened.error();
        catalogue.emplace(std::move(opened).value());
        // The catalogue must be in place first, because it is dereferenced here; the camera
        // further down needs this controller in the same way.
        content.emplace(RemoteContentController::Services{loop, *catalogue, nullptr, &scenes});
        shell.emplace(Shell::Services{stage, scenes, store, audio, vibrator, {}});
        ASSERT_TRUE(shell->build().ok());
        App::instance = &app;
        Ludo::model::User me;
        me.userName = "me";
        app.setUser(me);
        camera.emplace(*content, std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots");

        const std::filesystem::path source(LUDO_SOURCE_DIR);
        auto loaded = board::BoardGeometry::load(source / "assets/art/board/geometry.json");
        ASSERT_TRUE(loaded) << loaded.error();
        geometry.emplace(std::move(loaded).value());
        scenes.registerScene("LobbyScene", [](ui::Node&) { return platform::success(); });
        scenes.registerScene("RecentMatches",
                             buildRecentMatchesScene(scenes, history, source / "assets/layouts"));
        scenes.registerScene(
            "ReplayBoard",
            board::buildReplayScene({[this, source] {
                                         // The context is made when the scene asks for it, not
                                         // during SetUp. That is why `source` is captured by copy,
                                         // as the local is gone by then, while the members are
                                         // reached through `this` and outlive the scene.
                                         BoardContext ctx{loop,
                                                          stage,
                                                          tweens,
                                                          store,
                                                          requests,
                                                          *geometry,
                                                          source / "assets/layouts/board"};
                                         ctx.scenes = &scenes;
                                         return ctx;
                                     },
                                     history,
                                     requests,
                                     {[this] { (void)scenes.load("RecentMatches"); },
                                      [this] { (void)scenes.load("ReplayBoard"); }}}));
    }
    // Order matters: the list or the replay is left for an empty scene while App::instance and the
    // shell still exist, then the pointer is cleared, and the shell goes before the members it was
    // given. This also runs after a failed ASSERT in SetUp, so the result of the load is ignored.
    void TearDown() override {
        (void)scenes.load("LobbyScene");
        loop.advanceFrames(2);
        App::instance = nullptr;
        shell.reset();
    }

    void save(const std::string& name) { camera->save(stage, loop.time(), name); }
    void advance(platform::Seconds s) { loop.advance(s); }
    // A mouse click at the node's centre; false when no widget takes it there.
    bool click(ui::Node* node) {
        // A missing node gives false, so the caller's ASSERT reports it instead of the test
        // crashing.
        if (!node) return false;
        const ui::Rect r = node->localRect();
        // The rectangle need not start at zero, so the offset is added before the change to canvas
        // coordinates: x = -50 with width 100 gives a centre of 0.
        const ui::Vec2 centre =
            node->localToCanvas().apply({r.x + r.width / 2, r.y + r.height / 2});
        if (!stage.hitTest(centre)) return false;
        stage.pointerDown(centre);
        stage.pointerUp(centre);
        return true;
    }
    ui::Node* node(std::string_view name) { return ui::findNode(stage.root(), name); }

    // Members are built from top to bottom, and each one takes references to those above it: the
    // loop needs the clock, the stage needs the loop, the tweens and scenes need both. Keep this
    // order; destruction runs in reverse.
    platform::FakeClock clock{platform::Seconds(1.0 / 30)};
    platform::FrameLoop loop{clock};
    ui::Stage stage{loop};
    platform::anim::TweenEngine tweens{loop, stage};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    // Optional because it can only be filled in SetUp, once opening the content folder has
    // succeeded.
    std::optional<platform::content::BuiltInCatalogue> catalogue;
    std::optional<RemoteContentController> content;
    platform::media::SilentAudio audio;
    platform::media::NoVibrator vibrator;
    std::optional<Shell> shell;
    App app;
    test::RecordingRequests requests;
    std::optional<board::BoardGeometry> geometry;
    std::optional<rendertest::StageCamera> camera;
    // Read at the moment of the fetch, so a test sets it before loading the list; empty means that
    // the fetch succeeds.
    std::optional<std::string> failWith;
    MatchHistory history{[this](auto done) {
        if (failWith) {
            done(platform::Error{*failWith});
            return;
        }
        auto live = test::playLiveMatch().record;
        live.endedAt = 1'766'400'000'000;  // the match ran on a fake clock
        // The second row is the same match under another room name, ended 3,600,000 ms, or one
        // hour, earlier, so the list has two distinct rows from one played record.
        auto older = live;
        older.room = "room-1-2";
        older.endedAt = live.endedAt - 3'600'000;
        done(std::vector<Ludo::model::RecentMatch>{
            {live.room, 1, live.endedAt, fairplay::writeRecord(live)},
            {older.room, 1, older.endedAt, fairplay::writeRecord(older)}});
    }};
};

TEST_F(ReplayScreens, TheListAReplayItsDiceDetailsAndTheWayBack) {
    ASSERT_TRUE(scenes.load("RecentMatches").ok());
    advance(1s);
    save("replay-1-list");
    ASSERT_EQ(RecentMatchesView::instance->rows().size(), 2u);

    ASSERT_TRUE(click(RecentMatchesView::instance->rows()[0]));
    advance(1s);
    ASSERT_NE(ReplayView::instance, nullptr) << "the row opened no replay";
    advance(20s);
    save("replay-2-playing");
    EXPECT_GT(ReplayView::instance->position(), 3u);

    // The replay is already running, so this press pauses it; the step that follows then moves a
    // halted replay.
    ASSERT_TRUE(click(node("playButton")));
    ASSERT_TRUE(click(node("stepButton")));
    advance(1s);
    save("replay-3-paused-after-a-step");

    // Searched under the replay's own node, since the rows of the list also have a child with this
    // name.
    ASSERT_TRUE(click(ui::findNode(ReplayView::instance->node(), "fairDice")));
    advance(0.5s);
    save("replay-4-dice-details");
    ASSERT_TRUE(click(ui::findNode(*node("FairDiceView"), "closeButton")));

    ASSERT_TRUE(click(node("speed4")));
    ASSERT_TRUE(click(node("playButton")));
    // Bounded, so a replay that does not finish ends in the ASSERT below after 3000 simulated
    // seconds instead of hanging the test.
    for (int i = 0; i < 3000 && !ReplayView::instance->finished(); ++i) advance(1s);
    advance(3s);
    ASSERT_TRUE(ReplayView::instance->finished());
    save("replay-5-end");
    // The replay is given a recording request sink, and playing to the end must leave it empty:
    // watching a match sends nothing.
    EXPECT_TRUE(requests.sent.empty());

    ASSERT_TRUE(click(ui::findNode(ReplayView::instance->node(), "backButton")));
    advance(1s);
    ASSERT_NE(RecentMatchesView::instance, nullptr);
    EXPECT_EQ(RecentMatchesView::instance->rows().size(), 2u);
    save("replay-6-back-to-the-list");
}

TEST_F(ReplayScreens, AListThatCouldNotBeFetched) {
    // Set before the load, because opening the screen triggers the fetch. The line break checks
    // how a message of two lines is drawn.
    failWith =
        "Cannot reach the game's server at https://127.0.0.1:8443.\n"
        "Please check your connection.";
    ASSERT_TRUE(scenes.load("RecentMatches").ok());
    advance(1s);
    save("replay-7-list-failed");
    EXPECT_TRUE(node("retryButton")->activeInHierarchy());
}

}  // namespace
}  // namespace LudoGame
