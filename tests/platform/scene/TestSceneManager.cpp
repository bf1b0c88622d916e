/*
 * Drives a SceneManager frame by frame on a fake clock and checks when a requested scene is built,
 * when the old one goes and what outlives the change. Each test makes its own World, whose
 * registered builders give every scene one Recorder that writes its lifecycle calls to a shared
 * log. An accepted load takes effect only in a later frame, so checks before advanceFrames see the
 * old state and checks after it see the new one.
 */
#include <gtest/gtest.h>

#include "platform/scene/SceneManager.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTestKit.h"

using namespace platform;
using namespace platform::ui;
using platform::scene::SceneManager;
using uitest::Log;
using uitest::Recorder;

namespace {

// Member order matters: destruction runs backwards, so the subscription ends before `loaded` goes,
// and the scenes with their recorders go before the log.
struct World {
    Log log;
    FakeClock clock{Seconds(0.1)};
    FrameLoop loop{clock};
    Stage stage{loop};
    SceneManager scenes{loop, stage};
    std::vector<std::string> loaded;
    Subscription sub =
        scenes.sceneLoaded.subscribe([this](const std::string& n) { loaded.push_back(n); });

    World() {
        for (const char* name : {"SplashScreen", "LobbyScene", "Board"}) {
            // `name` is captured by value because the loop variable changes; it points to a string
            // literal, so it stays valid when the builder runs later.
            scenes.registerScene(name, [this, name](Node& root) {
                root.addChild("Canvas").addComponent<Recorder>(log, name);
                return success();
            });
        }
    }
};

}  // namespace

TEST(SceneManager, LoadsOnTheNextFrameAndDestroysTheOldScene) {
    World w;
    ASSERT_TRUE(w.scenes.load("SplashScreen"));
    EXPECT_TRUE(w.scenes.loading());
    EXPECT_EQ(w.scenes.sceneRoot(), nullptr);
    EXPECT_TRUE(w.log.empty());
    w.loop.advanceFrames(1);
    EXPECT_EQ(w.scenes.activeScene(), "SplashScreen");
    EXPECT_FALSE(w.scenes.loading());
    ASSERT_NE(w.scenes.sceneRoot(), nullptr);
    // The full name leaves out the scene's root.
    EXPECT_EQ(w.scenes.sceneRoot()->child(0)->fullName(), "Canvas");  // as in the scene alone
    // Built at the start of the frame: its components already started in it.
    EXPECT_EQ(w.log, (Log{"SplashScreen:awake", "SplashScreen:enable", "SplashScreen:start",
                          "SplashScreen:update"}));

    // Clearing the log leaves just the second load in it: the new scene gets through its first
    // update before the old one is disabled and destroyed.
    w.log.clear();
    ASSERT_TRUE(w.scenes.load("LobbyScene"));
    w.loop.advanceFrames(1);
    EXPECT_EQ(w.log, (Log{"LobbyScene:awake", "LobbyScene:enable", "LobbyScene:start",
                          "LobbyScene:update", "SplashScreen:disable", "SplashScreen:destroy"}));
    EXPECT_EQ(w.loaded, (std::vector<std::string>{"SplashScreen", "LobbyScene"}));
    EXPECT_EQ(findNode(w.stage.root(), "SplashScreen"), nullptr);
}

TEST(SceneManager, UnknownSceneIsAnErrorAndChangesNothing) {
    World w;
    ASSERT_TRUE(w.scenes.load("Board"));
    w.loop.advanceFrames(1);
    const auto result = w.scenes.load("withComputerPlayerBoardTheme9");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error().find("withComputerPlayerBoardTheme9"), std::string::npos);
    // The refused request leaves nothing pending, so the next frame keeps Board.
    EXPECT_FALSE(w.scenes.loading());
    w.loop.advanceFrames(1);
    EXPECT_EQ(w.scenes.activeScene(), "Board");
}

TEST(SceneManager, KeptNodesSurviveLoads) {
    World w;
    ASSERT_TRUE(w.scenes.load("LobbyScene"));
    w.loop.advanceFrames(1);
    // One node kept deep inside the scene, one kept through `keep`.
    Node& dialog = w.scenes.sceneRoot()->child(0)->addChild("ConfirmView");
    dialog.addChild("message").addComponent<Label>("Quit?");
    dialog.setKeepOnLoad(true);
    Node& sound = w.scenes.sceneRoot()->addChild("SoundManager");
    w.scenes.keep(sound);
    // `keep` moves the node at once, before any load; the flagged dialog is checked for its new
    // parent after the load.
    EXPECT_EQ(sound.parent(), &w.scenes.keptRoot());

    ASSERT_TRUE(w.scenes.load("Board"));
    w.loop.advanceFrames(2);
    EXPECT_EQ(dialog.parent(), &w.scenes.keptRoot());
    EXPECT_EQ(find<Label>(w.stage.root(), "message")->text(), "Quit?");
    // The path now starts at the kept node itself, without the Canvas it was built under.
    EXPECT_EQ(dialog.fullName(), "ConfirmView");
    EXPECT_EQ(findNode(dialog, "message")->fullName(), "ConfirmView/message");
    // The scene draws below the kept nodes.
    EXPECT_EQ(w.stage.root().child(0), w.scenes.sceneRoot());
    // One child is the scene's root and the other the kept root, so nothing of the lobby scene is
    // left.
    EXPECT_EQ(w.stage.root().childCount(), 2u);
}

TEST(SceneManager, LastRequestWinsAndBuilderFailuresAreReported) {
    World w;
    std::vector<std::string> failures;
    auto sub =
        w.scenes.loadFailed.subscribe([&](const std::string& name, const std::string& error) {
            failures.push_back(name + ": " + error);
        });
    w.scenes.registerScene("Broken", [](Node& root) -> Status {
        root.addChild("half");
        return Error{"layout missing"};
    });
    ASSERT_TRUE(w.scenes.load("SplashScreen"));
    // Replaces the request made just before it in the same frame, so SplashScreen is never built
    // or reported as loaded.
    ASSERT_TRUE(w.scenes.load("Broken"));
    w.loop.advanceFrames(1);
    // A builder's error does not stop the change: sceneLoaded is raised as well as loadFailed, and
    // the nodes added before the error stay.
    EXPECT_EQ(w.loaded, (std::vector<std::string>{"Broken"}));
    EXPECT_EQ(failures, (std::vector<std::string>{"Broken: layout missing"}));
    EXPECT_NE(findNode(*w.scenes.sceneRoot(), "half"), nullptr);
}
