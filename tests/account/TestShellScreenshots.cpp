// Renders the shell's screens with the real layouts, pictures and fonts to
// PNG files under the build folder (screenshots/), for people to look at.
// Nothing is compared pixel by pixel; a picture that is missing or a frame
// that stays one flat colour fails.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "account/ConfirmView.h"
#include "account/ConstantsScene.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/Shell.h"
#include "account/SplashScreen.h"
#include "board/BoardScene.h"
#include "device/RemoteContentController.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/DrawList.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SpriteSource.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TreePainter.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/LocalStore.h"

namespace LudoGame {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct NoRequests final : BoardRequests {
    bool connected() const override { return true; }
    void playerUpdateRequest(const std::string&) override {}
    void diceClickRequest(const std::string&) override {}
    void pinClickRequest(const std::string&, std::int32_t) override {}
    void leaveRoom(const std::string&) override {}
};

class ShellScreenshots : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << SDL_GetError();
        ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << SDL_GetError();
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        ASSERT_TRUE(opened) << opened.error();
        catalogue.emplace(std::move(opened).value());
        content.emplace(RemoteContentController::Services{loop, *catalogue, nullptr, &scenes});
        sprites = std::make_unique<platform::render::CatalogueSprites>(*content);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        textures = std::make_unique<platform::render::TextureCache>(renderer, sprites.get());
        texts = std::make_unique<platform::render::TextCache>(
            renderer, platform::render::FontFiles::system());
        painter = std::make_unique<platform::render::TreePainter>(*textures, *texts);
        shell.emplace(Shell::Services{stage, scenes, store, audio, vibrator, {}});
        const platform::Status built = shell->build();
        ASSERT_TRUE(built.ok()) << built.error();
        App::instance = &app;
        folder = std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        App::instance = nullptr;
        shell.reset();
        painter.reset();
        texts.reset();
        textures.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // Draws the stage and saves it as `name`.png; fails when the frame is
    // one flat colour.
    void save(const std::string& name) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        platform::render::DrawList list;
        painter->paint(stage, platform::render::Letterbox::fit(kWidth, kHeight), loop.time(), list);
        list.submit(renderer);
        SDL_RenderFlush(renderer);
        std::set<Uint32> colours;
        for (int y = 0; y < kHeight; y += 24) {
            const auto* row = static_cast<const Uint32*>(surface->pixels) +
                              static_cast<std::size_t>(y) * (surface->pitch / 4);
            for (int x = 0; x < kWidth; x += 24) colours.insert(row[x]);
        }
        EXPECT_GT(colours.size(), 20u) << name << " looks empty";
        const std::filesystem::path file = folder / (name + ".png");
        ASSERT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << SDL_GetError();
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
        std::cout << "screenshot: " << file.string() << '\n';
    }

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
    std::unique_ptr<platform::render::CatalogueSprites> sprites;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::render::TextureCache> textures;
    std::unique_ptr<platform::render::TextCache> texts;
    std::unique_ptr<platform::render::TreePainter> painter;
    std::filesystem::path folder;
};

TEST_F(ShellScreenshots, SplashAndDialogs) {
    // No lobby is registered, so the splash stays while its bar fills.
    ASSERT_TRUE(scenes.load(Constants::Scene::SPLASH_SCENE).ok());
    loop.advance(platform::Seconds(0.9));
    save("splash");

    MessageView::instance->show("Connection lost \n Please check your Connection");
    loop.advance(platform::Seconds(0.5));
    save("message");
    MessageView::instance->hide();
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

TEST_F(ShellScreenshots, BoardWithPinsInEveryState) {
    const std::filesystem::path source(LUDO_SOURCE_DIR);
    auto geometry = board::BoardGeometry::load(source / "assets/art/board/geometry.json");
    ASSERT_TRUE(geometry) << geometry.error();
    NoRequests requests;
    scenes.registerScene(
        "Board", board::buildBoardScene([&] {
            BoardContext ctx{
                loop, stage, tweens, store, requests, *geometry, source / "assets/layouts/board"};
            ctx.scenes = &scenes;
            return ctx;
        }));
    ASSERT_TRUE(scenes.load("Board").ok());
    loop.advanceFrames(2);
    ASSERT_NE(scenes.sceneRoot(), nullptr);
    auto* view = scenes.sceneRoot()->getComponentInChildren<BoardView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->pinList.size(), 16u);

    // Red: yard, start cell, track, movable; green: a stack of two; yellow:
    // home column; blue: home.
    struct Placed {
        int index;
        std::int32_t position;
        bool movable;
    };
    const Placed placed[] = {{1, 0, true},    {2, 12, true},  {3, 30, false}, {4, 30, false},
                             {5, 30, false},  {8, 53, false}, {9, 55, false}, {12, 56, false},
                             {13, 56, false}, {14, 40, false}};
    for (const Placed& p : placed) {
        PinView& pin = *view->pinList[static_cast<std::size_t>(p.index)];
        Ludo::model::Pin record;
        record.id = pin.id;
        record.currentPosition = p.position;
        record.moveble = p.movable;
        view->setAllPinAtCurrentPosition(pin, record);
        if (auto* ring = pin.rotatePinBottomImage.get()) ring->node().setActive(p.movable);
    }
    view->setCombinePinOnReconnect();
    loop.advance(platform::Seconds(0.5));
    save("board");
}

}  // namespace
}  // namespace LudoGame
