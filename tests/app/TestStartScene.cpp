// The start scene drawn with the built-in content on SDL's dummy video
// driver, saved as start-scene.png in the build folder for people to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include <SDL2/SDL_image.h>

#include "app/CatalogueSprites.h"
#include "app/StartScene.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/render/FrontEnd.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"

using namespace platform;

TEST(StartScene, ShowsTheLogoAndTheProductName) {
    auto catalogue = content::BuiltInCatalogue::open(content::builtInContentFolder());
    ASSERT_TRUE(catalogue) << catalogue.error();
    // The later checks look only at the screenshot's width and one label, so a missing picture has
    // to be caught here, by its key.
    for (const char* key : {"Lobby/splash-background", "Logo/logo"}) {
        EXPECT_TRUE(catalogue->locate(key)) << key;  // every picture the scene names exists
    }

    FakeClock clock;
    FrameLoop loop(clock);
    ui::Stage stage(loop);
    scene::SceneManager scenes(loop, stage);
    // The version is passed in as a fixed text, so the label can be compared word for word below.
    scenes.registerScene(std::string(app::kSplashScene),
                         [](ui::Node& root) { return app::buildStartScene(root, "1.2.3"); });
    ASSERT_TRUE(scenes.load(app::kSplashScene));

    render::WindowOptions options;
    options.display = render::Display::Headless;
    options.width = 540;
    options.height = 960;
    auto window = render::Window::open(options);
    ASSERT_TRUE(window) << window.error();
    app::CatalogueSprites sprites(*catalogue);
    // Locals are destroyed in reverse order, so the front end goes before the window, sprites and
    // stage it was given.
    render::FrontEnd frontEnd(loop, stage, **window, &sprites, render::FontFiles::system());

    const std::string path = std::string(LUDO_TEST_OUTPUT) + "/start-scene.png";
    // A picture left by an earlier run would otherwise load below and hide a failed save.
    std::filesystem::remove(path);
    bool saved = false;
    // This only files the request. The tick that follows draws the frame and runs the callback, so
    // saved has no meaning before it.
    frontEnd.requestScreenshot(path, [&](const Status& s) { saved = s.ok(); });
    loop.tick();
    ASSERT_TRUE(saved);
    EXPECT_EQ(scenes.activeScene(), "SplashScreen");
    auto* name = ui::find<ui::Label>(stage.root(), "ProductName");
    // A fatal check, because the next line would read through a null pointer.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ludo Tavolin 1.2.3");

    // The loaded surface belongs to the caller, hence the SDL_FreeSurface at the end.
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    SDL_FreeSurface(png);
}
