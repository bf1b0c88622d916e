#pragma once
// Shared bits of the renderer tests: SDL_ttf and SDL_image started once, a
// software renderer drawing into a 270×480 surface (a quarter of the
// canvas), small pictures written as PNG files for a FolderSpriteSource, and
// a fake-clock stage.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/FrameLoop.h"
#include "platform/render/DrawList.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SpriteSource.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TreePainter.h"
#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace rendertest {

inline constexpr int kWidth = 270;
inline constexpr int kHeight = 480;

inline void startLibraries() {
    static const bool started = [] {
        return TTF_Init() == 0 && (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    }();
    ASSERT_TRUE(started) << SDL_GetError();
}

// Pictures for the tests, under <build>/sprites-<pid>/Texture/Test/:
//   "Test/white" 16×16 white, "Test/wide" 32×16 white, "Test/large" 512×512 white,
//   "Test/halves" 32×16, the left half red and the right half blue.
// One folder per process: ctest runs the cases in parallel, and a picture
// read while another process rewrites it would be missing.
inline std::string spriteFolder() {
    const std::filesystem::path root =
        std::filesystem::path(LUDO_TEST_OUTPUT) / ("sprites-" + std::to_string(::getpid()));
    const std::filesystem::path dir = root / "Texture" / "Test";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        IMG_SavePNG(s, (dir / name).c_str());
        SDL_FreeSurface(s);
    };
    write("white.png", 16, 16);
    write("wide.png", 32, 16);
    write("large.png", 512, 512);
    // Left half red, right half blue.
    SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect left{0, 0, 16, 16};
    SDL_Rect right{16, 0, 16, 16};
    SDL_FillRect(halves, &left, SDL_MapRGBA(halves->format, 255, 0, 0, 255));
    SDL_FillRect(halves, &right, SDL_MapRGBA(halves->format, 0, 0, 255, 255));
    IMG_SavePNG(halves, (dir / "halves.png").c_str());
    SDL_FreeSurface(halves);
    return root.string();
}

struct Rgba {
    int r, g, b, a;
};

// A stage drawn by the painter into a surface.
struct PaintWorld {
    platform::FakeClock clock{platform::Seconds(0.1)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    platform::render::FolderSpriteSource sprites{spriteFolder()};
    std::unique_ptr<platform::render::TextureCache> textures;
    std::unique_ptr<platform::render::TextCache> texts;
    std::unique_ptr<platform::render::TreePainter> painter;
    platform::render::DrawList list;
    platform::render::Letterbox box = platform::render::Letterbox::fit(kWidth, kHeight);

    PaintWorld() {
        startLibraries();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        textures = std::make_unique<platform::render::TextureCache>(renderer, &sprites);
        texts = std::make_unique<platform::render::TextCache>(
            renderer, platform::render::FontFiles::system());
        painter = std::make_unique<platform::render::TreePainter>(*textures, *texts);
    }
    ~PaintWorld() {
        painter.reset();
        texts.reset();
        textures.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    PaintWorld(const PaintWorld&) = delete;
    PaintWorld& operator=(const PaintWorld&) = delete;

    void draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        painter->paint(stage, box, loop.time(), list);
        list.submit(renderer);
        SDL_RenderFlush(renderer);
    }
    // The colour at a canvas point.
    Rgba at(platform::ui::Vec2 canvas) const {
        const platform::ui::Vec2 p = box.canvasToPixel(canvas);
        const int x = std::clamp(static_cast<int>(p.x), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, kHeight - 1);
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    bool dark(platform::ui::Vec2 canvas) const {
        const Rgba c = at(canvas);
        return c.r < 8 && c.g < 8 && c.b < 8;
    }
};

// A fixed-size node centred at `centre`, measured from the parent's
// top-left corner.
inline platform::ui::Node& boxAt(platform::ui::Node& parent, const char* name,
                                 platform::ui::Vec2 centre, platform::ui::Vec2 size) {
    platform::ui::Node& n = parent.addChild(name);
    n.setAnchor({0, 0});
    n.setPosition(centre);
    n.setSizeDelta(size);
    return n;
}

}  // namespace rendertest
