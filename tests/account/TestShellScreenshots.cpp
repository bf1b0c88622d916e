// Renders the shell's screens with the real layouts, pictures and fonts to
// PNG files under the build folder (screenshots/), for people to look at.
// Nothing is compared pixel by pixel; a picture that is missing or a frame
// that stays one flat colour fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "account/ConfirmView.h"
#include "account/ConstantsScene.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/Shell.h"
#include "account/SplashScreen.h"
#include "board/BoardScene.h"
#include "board/RecordingRequests.h"
#include "device/RemoteContentController.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/render/StageCamera.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/LocalStore.h"

namespace LudoGame {
namespace {

// Builds the shell over the real content on a fake clock, so time moves only when a test advances
// the loop and a picture shows a chosen moment of an animation.
class ShellScreenshots : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order is fixed: content is built on the catalogue, and the camera on the content. A
        // failed ASSERT leaves SetUp early; the test body is then skipped, but TearDown still runs
        // and resets a shell that may be empty.
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        ASSERT_TRUE(opened) << opened.error();
        catalogue.emplace(std::move(opened).value());
        content.emplace(RemoteContentController::Services{loop, *catalogue, nullptr, &scenes});
        shell.emplace(Shell::Services{stage, scenes, store, audio, vibrator, {}});
        const platform::Status built = shell->build();
        ASSERT_TRUE(built.ok()) << built.error();
        App::instance = &app;
        camera.emplace(*content, std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots");
    }
    void TearDown() override {
        // The static pointer refers to a member of this fixture, so it must be cleared before the
        // fixture goes. The shell is reset here while the stage, the scenes and the audio it was
        // given still exist.
        App::instance = nullptr;
        shell.reset();
    }

    // Draws the stage and saves it as `name`.png; fails when the frame is
    // one flat colour.
    void save(const std::string& name) {
        // A frame of one colour compresses to very little, so size serves as the measure of
        // whether something was drawn. If no file was written, file_size throws and the test
        // fails.
        EXPECT_GT(std::filesystem::file_size(camera->save(stage, loop.time(), name)), 1000u);
    }

    // Declared in order of dependence: the loop needs the clock, the stage needs the loop, and the
    // scenes need both. The optional members are those that have to wait for SetUp.
    platform::FakeClock clock;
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
    std::optional<rendertest::StageCamera> camera;
};

TEST_F(ShellScreenshots, SplashAndDialogs) {
    // No lobby is registered, so the splash stays while its bar fills.
    ASSERT_TRUE(scenes.load(Constants::Scene::SPLASH_SCENE).ok());
    // Stops partway, so the bar is caught while it is filling.
    loop.advance(platform::Seconds(0.9));
    save("splash");

    MessageView::instance->show("Connection lost \n Please check your Connection");
    loop.advance(platform::Seconds(0.5));
    save("message");
    MessageView::instance->hide();
    // Gives the message time to close, so it does not show in the picture of the next dialog.
    loop.advance(platform::Seconds(0.5));

    ConfirmView::instance->show("Do you really want to leave the game?", "Exit", {}, {});
    loop.advance(platform::Seconds(0.5));
    save("confirm");
    ConfirmView::instance->hide();

    LoaderView::instance->show(LoaderView::kPleaseWait);
    loop.advance(platform::Seconds(0.4));
    save("loader");
    LoaderView::instance->hide();
}

TEST_F(ShellScreenshots, LogViewerWithLongAndManyLinedEntries) {
    platform::ui::Node* reporter = shell->reporter();
    ASSERT_NE(reporter, nullptr);
    // Must come before the first log call, because logging is on only while the viewer is active.
    reporter->setActive(true);
    platform::Log::info("Device memory: 23.534180 GB");
    platform::Log::info(
        "appName=Ludo Tavolin\nversionCode=100\nversionName=1.0\nplatform=Linux\n"
        "deviceId=33d611db5f260b7fb7dbceab98183742");
    // This entry has no space in it, so the picture shows how a long text is cut when it cannot
    // wrap between words.
    platform::Log::info(
        "https://127.0.0.1:36285/api/v1/appsetting?_version=1.0&_platform=Linux&"
        "_deviceId=33d611db5f260b7fb7dbceab98183742&_appName=Ludo%20Tavolin&_time=1798188619241");
    platform::Log::warning("GAME_SETTING: Error: SSL certificate problem: self-signed certificate");
    // The quotes and braces of the JSON sit inside colour markup, so the picture shows that they
    // are printed as they are while the tag itself is not.
    platform::Log::info(
        platform::Log::color("Received: {\"status\":true,\"message\":\"\","
                             "\"data\":{\"minVersion\":0,\"maxVersion\":0}}",
                             "#00aa00"));
    platform::Log::info("Frame rate: 20.0 frames/s");
    loop.advance(platform::Seconds(0.2));
    save("log-viewer");
    // Turns logging off again, since that switch is static and would carry over into later tests.
    reporter->setActive(false);
}

TEST_F(ShellScreenshots, BoardWithPinsInEveryState) {
    const std::filesystem::path source(LUDO_SOURCE_DIR);
    auto geometry = board::BoardGeometry::load(source / "assets/art/board/geometry.json");
    ASSERT_TRUE(geometry) << geometry.error();
    // The lambda below captures by reference, so the geometry and the requests are made first and
    // must be alive whenever it is called.
    test::RecordingRequests requests;
    scenes.registerScene(
        "Board", board::buildBoardScene([&] {
            BoardContext ctx{
                loop, stage, tweens, store, requests, *geometry, source / "assets/layouts/board"};
            ctx.scenes = &scenes;
            return ctx;
        }));
    ASSERT_TRUE(scenes.load("Board").ok());
    // Lets the scene's components start before the view is looked up.
    loop.advanceFrames(2);
    ASSERT_NE(scenes.sceneRoot(), nullptr);
    auto* view = scenes.sceneRoot()->getComponentInChildren<BoardView>();
    ASSERT_NE(view, nullptr);
    // The table below uses indexes up to 14, so this check also guards the access to pinList.
    ASSERT_EQ(view->pinList.size(), 16u);

    // Red: yard, start cell, track, movable; green: a stack of two; yellow:
    // home column; blue: home.
    struct Placed {
        int index;
        std::int32_t position;
        bool movable;
    };
    // Pins 0, 6, 7, 10, 11 and 15 are not listed and stay where the scene put them. Pins 4 and 5
    // share position 30 to form the stack, and 12 and 13 share 56.
    const Placed placed[] = {{1, 0, true},    {2, 12, true},  {3, 30, false}, {4, 30, false},
                             {5, 30, false},  {8, 53, false}, {9, 55, false}, {12, 56, false},
                             {13, 56, false}, {14, 40, false}};
    for (const Placed& p : placed) {
        PinView& pin = *view->pinList[static_cast<std::size_t>(p.index)];
        Ludo::model::Pin record;
        // The record carries the pin's own id, so it describes the very pin it is passed with.
        record.id = pin.id;
        record.currentPosition = p.position;
        record.moveble = p.movable;
        view->setAllPinAtCurrentPosition(pin, record);
        // The ring may be missing, hence the test. It ends up on for pins 1 and 2 and off for the
        // other listed pins.
        if (auto* ring = pin.rotatePinBottomImage.get()) ring->node().setActive(p.movable);
    }
    // Comes after the loop because pins can only be combined once they all stand on their final
    // positions; after pin 4 alone there would be no stack yet.
    view->setCombinePinOnReconnect();
    loop.advance(platform::Seconds(0.5));
    save("board");
}

}  // namespace
}  // namespace LudoGame
