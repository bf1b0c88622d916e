// Frame costs of the SDL front end with the software renderer on SDL's dummy
// video driver, at 918×1632 (the window scripts/run opens under a 1080×1920
// display) and at the canvas's own 1080×1920: the splash pictures plus 20
// rows of picture, text and button.
//   BM_IdleFrame    a frame in which nothing changed (walk, compare, no draw)
//   BM_ChangedFrame a frame in which one text colour changed (full redraw)
//   BM_LoadPicture  reading the 1080×1920 lobby background into a texture
//                   for a window of the given height (full size at 1920,
//                   halved at 960 and the 652 of a headless run, quartered
//                   at 480); "bytes" is what the texture keeps

#include <benchmark/benchmark.h>

#include <string>

#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

struct Screen {
    FakeClock clock{Seconds(1.0 / 60)};
    FrameLoop loop{clock};
    ui::Stage stage{loop};
    Result<content::BuiltInCatalogue> catalogue =
        content::BuiltInCatalogue::open(content::builtInContentFolder());
    std::unique_ptr<platform::render::CatalogueSprites> sprites;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::FrontEnd> frontEnd;
    ui::Label* changing = nullptr;

    bool open(benchmark::State& state, int width, int height) {
        if (!catalogue) {
            state.SkipWithError(catalogue.error().c_str());
            return false;
        }
        sprites = std::make_unique<platform::render::CatalogueSprites>(*catalogue);
        render::WindowOptions options;
        options.display = render::Display::Headless;
        options.width = width;
        options.height = height;
        auto opened = render::Window::open(options);
        if (!opened) {
            state.SkipWithError(opened.error().c_str());
            return false;
        }
        window = std::move(*opened);
        frontEnd = std::make_unique<render::FrontEnd>(loop, stage, *window, sprites.get(),
                                                      render::FontFiles::system());
        ui::Node& scene = stage.root().addChild("Screen");
        scene.addComponent<ui::Image>("Lobby/splash-background");
        ui::Node& logo = scene.addChild("Logo");
        logo.setAnchor({0.5f, 0.42f});
        logo.setSizeDelta({920, 467});
        logo.addComponent<ui::Image>("Logo/logo").setAspect(ui::AspectMode::Preserve);
        for (int i = 0; i < 20; ++i) {
            ui::Node& row = scene.addChild("row");
            row.setAnchor({0.5f, 0});
            row.setPosition({0, 120.0f + 85.0f * static_cast<float>(i)});
            row.setSizeDelta({320, 75});
            row.addComponent<ui::Image>("Ui/pill");
            row.addComponent<ui::Button>();
            ui::Node& text = row.addChild("text");
            changing = &text.addComponent<ui::Label>("Row " + std::to_string(i));
        }
        loop.advanceFrames(2);
        return true;
    }
};

void BM_IdleFrame(benchmark::State& state) {
    Screen s;
    if (!s.open(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) return;
    for (auto _ : state) s.loop.advanceFrames(1);
    state.counters["drawn"] = static_cast<double>(s.frontEnd->framesDrawn());
}
BENCHMARK(BM_IdleFrame)->Args({918, 1632})->Unit(benchmark::kMicrosecond);

void BM_ChangedFrame(benchmark::State& state) {
    Screen s;
    if (!s.open(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) return;
    int n = 0;
    for (auto _ : state) {
        s.changing->setColor(++n % 2 ? ui::Color::rgb8(255, 220, 0) : ui::Color::white());
        s.loop.advanceFrames(1);
    }
    state.counters["drawn"] = static_cast<double>(s.frontEnd->framesDrawn());
}
BENCHMARK(BM_ChangedFrame)->Args({918, 1632})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_LoadPicture(benchmark::State& state) {
    auto catalogue = content::BuiltInCatalogue::open(content::builtInContentFolder());
    if (!catalogue) return state.SkipWithError(catalogue.error().c_str());
    const render::CatalogueSprites sprites(*catalogue);
    render::SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
    if (!renderer) return state.SkipWithError(SDL_GetError());
    {
        render::TextureCache cache(renderer, &sprites);
        const float height = static_cast<float>(state.range(0));
        const ui::Vec2 drawn{height * 9 / 16, height};
        for (auto _ : state) {
            cache.clear();
            if (!cache.get("Lobby/background", drawn)) {
                state.SkipWithError("the lobby background does not load");
                break;
            }
        }
        state.counters["bytes"] = static_cast<double>(cache.bytes());
    }
    SDL_DestroyRenderer(renderer);
}
BENCHMARK(BM_LoadPicture)->Arg(1920)->Arg(960)->Arg(652)->Arg(480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
