// The app's first scene as the app wires it (shell, stores, silent sound),
// drawn with the built-in content on SDL's dummy video driver and saved as
// splash.png in the build folder for people to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include <SDL2/SDL_image.h>

#include "account/Shell.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/FrontEnd.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "session/LocalStore.h"

using namespace platform;

TEST(SplashPicture, TheFirstSceneIsDrawnWithItsPictures) {
    auto catalogue = content::BuiltInCatalogue::open(content::builtInContentFolder());
    ASSERT_TRUE(catalogue) << catalogue.error();
    const auto preferences = Preferences::inMemory();
    FileCredentialStore credentials(std::filesystem::path(LUDO_TEST_OUTPUT) / "credentials");
    LudoGame::LocalStore store(*preferences, credentials);
    media::SilentAudio audio;
    media::NoVibrator vibrator;

    FakeClock clock;
    FrameLoop loop(clock);
    ui::Stage stage(loop);
    scene::SceneManager scenes(loop, stage);
    LudoGame::Shell shell({stage, scenes, store, audio, vibrator, {}});
    ASSERT_TRUE(shell.build());
    ASSERT_TRUE(scenes.load("SplashScreen"));

    render::WindowOptions options;
    options.display = render::Display::Headless;
    options.width = 540;
    options.height = 960;
    auto window = render::Window::open(options);
    ASSERT_TRUE(window) << window.error();
    platform::render::CatalogueSprites sprites(*catalogue);
    render::FrontEnd frontEnd(loop, stage, **window, &sprites, render::FontFiles::system());

    loop.advance(Seconds(0.75));  // the progress bar half way
    const std::string path = std::string(LUDO_TEST_OUTPUT) + "/splash.png";
    std::filesystem::remove(path);
    bool saved = false;
    frontEnd.requestScreenshot(path, [&](const Status& s) { saved = s.ok(); });
    loop.tick();
    ASSERT_TRUE(saved);
    EXPECT_EQ(scenes.activeScene(), "SplashScreen");
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    SDL_FreeSurface(png);
}
