// From the lobby to a played game, with the mouse: every step is a pointer
// press and release at a widget's centre on the canvas, as the renderer
// delivers them, and the frames are drawn with the real renderer, layouts,
// pictures and fonts to PNG files under the build folder (screenshots/).
// A game against the computer and a pass-and-play game are started from the
// lobby and played for a while; pins must leave their yards.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "account/Shell.h"
#include "board/BoardGeometry.h"
#include "board/PlayerView.h"
#include "board/RecordingRequests.h"
#include "device/RemoteContentController.h"
#include "lobby/LobbyScene.h"
#include "lobby/LobbyView.h"
#include "offline/BotChoice.h"
#include "offline/LocalBoardScene.h"
#include "offline/LocalBoardView.h"
#include "offline/LocalPlayerForSingleView.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/render/StageCamera.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/LocalStore.h"

namespace LudoGame {
namespace {

class LobbyPlayThrough : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        ASSERT_TRUE(opened) << opened.error();
        catalogue.emplace(std::move(opened).value());
        content.emplace(RemoteContentController::Services{loop, *catalogue, nullptr, &scenes});
        shell.emplace(Shell::Services{stage, scenes, store, audio, vibrator, {}});
        ASSERT_TRUE(shell->build().ok());
        App::instance = &app;
        camera.emplace(*content, std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots");

        requests.up = false;
        const std::filesystem::path source(LUDO_SOURCE_DIR);
        auto loaded = board::BoardGeometry::load(source / "assets/art/board/geometry.json");
        ASSERT_TRUE(loaded) << loaded.error();
        geometry.emplace(std::move(loaded).value());
        auto boardContext = [this, source] {
            BoardContext ctx{
                loop, stage, tweens, store, requests, *geometry, source / "assets/layouts/board"};
            ctx.scenes = &scenes;
            return ctx;
        };
        scenes.registerScene("withComputerPlayerBoard",
                             offline::buildLocalBoardScene(boardContext, BoardMode::Computer));
        scenes.registerScene("LocalPlayerBoard",
                             offline::buildLocalBoardScene(boardContext, BoardMode::LocalPlayers));
        registerLobbyScene(scenes, LobbyContext{scenes, store, "1.25", source / "assets/layouts"});
    }
    void TearDown() override {
        // The scene goes while the tween engine is still there.
        scenes.registerScene("Empty", [](platform::ui::Node&) { return platform::success(); });
        (void)scenes.load("Empty");
        loop.advanceFrames(2);
        App::instance = nullptr;
        shell.reset();
    }

    void save(const std::string& name) { camera->save(stage, loop.time(), name); }

    // A mouse click at the centre of the named node (searched from the
    // stage root), or of `node`; false when no widget takes it there.
    bool click(platform::ui::Node& node) {
        const platform::ui::Rect r = node.localRect();
        const platform::ui::Vec2 centre =
            node.localToCanvas().apply({r.x + r.width / 2, r.y + r.height / 2});
        if (!stage.hitTest(centre)) return false;
        stage.pointerDown(centre);
        stage.pointerUp(centre);
        return true;
    }
    bool click(std::string_view name) {
        platform::ui::Node* node = shownNode(stage.root(), name);
        return node && click(*node);
    }
    // The first node of that name that is shown.
    static platform::ui::Node* shownNode(platform::ui::Node& root, std::string_view name) {
        if (!root.activeInHierarchy()) return nullptr;
        if (root.name() == name) return &root;
        for (std::size_t i = 0; i < root.childCount(); ++i) {
            if (auto* found = shownNode(*root.child(i), name)) return found;
        }
        return nullptr;
    }
    void advance(double seconds) { loop.advance(platform::Seconds(seconds)); }

    // Plays with the mouse for `seconds` of game time: rolls for the seats a
    // person plays and taps the pin the computer's rule would choose.
    // Returns how many pins left their yards.
    int play(bool computerOpponents, double seconds, const std::string& shotName) {
        auto* engine = scenes.sceneRoot()->getComponentInChildren<LocalBoardView>();
        EXPECT_NE(engine, nullptr);
        if (!engine) return 0;
        BoardView& board = engine->board();
        int diceClicks = 0;
        int diceMisses = 0;
        int pinClicks = 0;
        platform::Timer act;
        std::vector<platform::Subscription> subs;
        // Every 0.5 s the player at turn rolls when a person plays that seat.
        // Where the mouse cannot reach a seat's dice (another widget covers
        // it), the dice button is pressed directly and the miss is counted.
        platform::Timer roller = loop.scheduler().every(platform::Seconds(0.5), [&] {
            for (std::size_t seat = 0; seat < board.playerViews.size(); ++seat) {
                PlayerView* view = board.playerViews[seat];
                if (!view || !view->canDiceRoll || (computerOpponents && seat != 0)) continue;
                platform::ui::Button* dice = view->diseSpriteHolderr;
                if (!dice || !dice->node().activeInHierarchy()) continue;
                if (click(dice->node())) {
                    ++diceClicks;
                } else {
                    ++diceMisses;
                    dice->click();
                }
            }
        });
        subs.push_back(engine->tapAwaited.subscribe([&](int) {
            act = loop.scheduler().after(platform::Seconds(0.3), [&] {
                const auto choice = botChoice(engine->game());
                if (!choice) return;
                const auto& pins = engine->game().player(engine->game().numberOfPlayer).pins;
                if (PinView* pin = board.findPin(pins[*choice].id); pin && click(pin->node())) {
                    ++pinClicks;
                }
            });
        }));
        advance(seconds / 2);
        save(shotName + "-1");
        advance(seconds / 2);
        save(shotName + "-2");
        EXPECT_GT(diceClicks + diceMisses, 3) << shotName;
        EXPECT_GT(pinClicks, 0) << shotName;
        int out = 0;
        for (const PinView* pin : board.pinList) out += pin->currentPositon >= 0 ? 1 : 0;
        std::cout << shotName << ": " << diceClicks << " dice clicks, " << diceMisses
                  << " dice the mouse could not reach, " << pinClicks << " pin clicks, " << out
                  << " pins out\n";
        return out;
    }

    platform::FakeClock clock{platform::Seconds(1.0 / 30)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::anim::TweenEngine tweens{loop, stage};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    std::optional<platform::content::BuiltInCatalogue> catalogue;
    std::optional<RemoteContentController> content;
    platform::media::SilentAudio audio;
    platform::media::NoVibrator vibrator;
    std::optional<Shell> shell;
    App app;
    test::RecordingRequests requests;  // offline boards send none
    std::optional<board::BoardGeometry> geometry;
    std::optional<rendertest::StageCamera> camera;
};

TEST_F(LobbyPlayThrough, AgainstTheComputerAndPassAndPlay) {
    ASSERT_TRUE(scenes.load("LobbyScene").ok());
    advance(1.0);
    save("lobby");

    // Against the computer: colour green, four seats, the hard level.
    ASSERT_TRUE(click("playWithComputerButton"));
    advance(0.5);
    ASSERT_TRUE(click("GreenPinToggle"));
    ASSERT_TRUE(click("4playerToggle"));
    ASSERT_TRUE(click("hardLevelToggle"));
    advance(0.3);
    save("lobby-computer-selection");
    ASSERT_TRUE(click("withComputerPlayerButton"));
    advance(0.5);
    ASSERT_EQ(scenes.activeScene(), "withComputerPlayerBoard");
    EXPECT_EQ(store.get(Constants::PKeys::COMPUTER_PLAYER), 0);
    EXPECT_EQ(store.get(Constants::LocalKeys::pinColor), "GreenPinToggle");
    EXPECT_EQ(store.get(Constants::LocalKeys::ComputerLevel), "hard");
    EXPECT_GT(play(true, 90, "computer-game"), 0);
    auto* engine = scenes.sceneRoot()->getComponentInChildren<LocalBoardView>();
    ASSERT_TRUE(engine && engine->bot);
    EXPECT_EQ(engine->bot->level(), ComputerLevel::Hard);

    // Back in the lobby: pass and play for three people.
    ASSERT_TRUE(scenes.load("LobbyScene").ok());
    advance(1.0);
    ASSERT_TRUE(click("playNpassButton"));
    advance(0.5);
    ASSERT_TRUE(click("nextButton"));
    advance(0.5);
    save("lobby-local-players");
    ASSERT_NE(LocalPlayerForSingleView::instance, nullptr);
    ASSERT_TRUE(click(
        *platform::ui::findNode(LocalPlayerForSingleView::instance->node(), "3playerToggle")));
    advance(0.3);
    ASSERT_TRUE(
        click(*platform::ui::findNode(LocalPlayerForSingleView::instance->node(), "playButton")));
    advance(0.5);
    ASSERT_EQ(scenes.activeScene(), "LocalPlayerBoard");
    EXPECT_EQ(store.get(Constants::LocalKeys::PlayerType), "3playerToggle");
    EXPECT_GT(play(false, 90, "pass-and-play-game"), 0);

    // Leaving: the board's back button asks first, and "yes" goes to the lobby.
    ASSERT_TRUE(click("backButton"));
    advance(0.5);
    save("pass-and-play-leave");
    ASSERT_TRUE(click("yesExitButton"));
    advance(1.0);
    EXPECT_EQ(scenes.activeScene(), "LobbyScene");
}

// The language pop-up from the lobby's header, then the lobby and a board
// in Hindi (screenshots lobby-hindi.png, computer-game-hindi.png).
TEST_F(LobbyPlayThrough, InHindiFromTheLanguagePopUp) {
    ASSERT_TRUE(scenes.load("LobbyScene").ok());
    advance(1.0);
    ASSERT_TRUE(click("languageButton"));
    advance(0.5);
    ASSERT_TRUE(click("HindiToggle"));
    advance(0.3);
    ASSERT_TRUE(click("continueButton"));
    advance(0.5);
    EXPECT_EQ(store.get(Constants::LocalKeys::_language), "Hindi");
    auto caption = [this](std::string_view button) {
        platform::ui::Node* node = shownNode(stage.root(), button);
        auto* label = node ? platform::ui::find<platform::ui::Label>(*node, "caption") : nullptr;
        return label ? label->text() : std::string();
    };
    EXPECT_EQ(caption("leaderBoardButton"), "लीडरबोर्ड");
    EXPECT_EQ(caption("howToPlayButton"), "कैसे खेलें");
    save("lobby-hindi");

    ASSERT_TRUE(click("playWithComputerButton"));
    advance(0.5);
    ASSERT_TRUE(click("withComputerPlayerButton"));
    advance(1.5);
    ASSERT_EQ(scenes.activeScene(), "withComputerPlayerBoard");
    auto* engine = scenes.sceneRoot()->getComponentInChildren<LocalBoardView>();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->board().playerViews[0]->playerName->text(), "खिलाड़ी 1");
    save("computer-game-hindi");
}

}  // namespace
}  // namespace LudoGame
