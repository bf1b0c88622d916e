#pragma once
// Whole screens drawn to PNG files, for the tests that play through screens
// and leave pictures of each step to look at: the real painter and a software
// renderer drawing a stage into a surface (540×960 ARGB8888 unless told
// otherwise), with the pictures of a content catalogue and the system fonts.
// A saved frame that is (nearly) one flat colour fails the test. Main thread
// only.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/content/ContentCatalogue.h"
#include "platform/core/Time.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/DrawList.h"
#include "platform/render/FontTextMeasure.h"
#include "platform/render/Letterbox.h"
#include "platform/render/PictureCacheSprites.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TreePainter.h"
#include "platform/ui/Stage.h"

namespace rendertest {

// The surface a StageCamera draws into: its size in pixels and its pixel
// format (a window's surface is RGB888 under X11 and SDL's dummy driver).
struct Film {
    int width = 540;
    int height = 960;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
};

class StageCamera {
  public:
    // Saves into `folder` (created when missing). With `pictureFolders`,
    // the app's own picture files are drawn from as the app does.
    StageCamera(const platform::content::ContentCatalogue& catalogue, std::filesystem::path folder,
                Film film = {}, const std::vector<std::filesystem::path>& pictureFolders = {})
        : catalogueSprites_(catalogue),
          sprites_(pictureFolders, catalogueSprites_),
          folder_(std::move(folder)),
          film_(film) {
        EXPECT_EQ(TTF_Init(), 0) << SDL_GetError();
        EXPECT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << SDL_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, film.width, film.height, 32, film.format);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        textures_ = std::make_unique<platform::render::TextureCache>(renderer_, &sprites_);
        texts_ = std::make_unique<platform::render::TextCache>(
            renderer_, platform::render::FontFiles::system());
        painter_ = std::make_unique<platform::render::TreePainter>(*textures_, *texts_);
        measure_ = std::make_unique<platform::render::FontTextMeasure>(
            *texts_, [this] { return box().scale; });
        std::filesystem::create_directories(folder_);
    }
    ~StageCamera() {
        if (measured_) measured_->setTextMeasure(nullptr);
        measure_.reset();
        painter_.reset();
        texts_.reset();
        textures_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    StageCamera(const StageCamera&) = delete;
    StageCamera& operator=(const StageCamera&) = delete;

    // The app's own picture files in `folders` (web pictures, KYC photos)
    // are drawn too, as in the app.
    void showDownloadsFrom(const std::vector<std::filesystem::path>& folders) {
        downloads_ =
            std::make_unique<platform::render::PictureCacheSprites>(folders, catalogueSprites_);
        textures_ = std::make_unique<platform::render::TextureCache>(renderer_, downloads_.get());
        painter_ = std::make_unique<platform::render::TreePainter>(*textures_, *texts_);
    }

    // Texts of `stage` are measured with this camera's fonts from now on
    // (until the camera goes), as the app's front end does.
    void measureTextsOf(platform::ui::Stage& stage) {
        measured_ = &stage;
        stage.setTextMeasure(measure_.get());
    }

    // Draws `stage` as it is at `time` into the surface.
    void draw(platform::ui::Stage& stage, const platform::Time& time) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        platform::render::DrawList list;
        painter_->paint(stage, box(), time, list);
        list.submit(renderer_);
        SDL_RenderFlush(renderer_);
    }
    // Draws `stage` as it is at `time` and saves it as `name`.png.
    std::filesystem::path save(platform::ui::Stage& stage, const platform::Time& time,
                               const std::string& name) {
        draw(stage, time);
        EXPECT_GT(colourCount(), 20u) << name << " looks empty";
        return write(name);
    }
    // Saves the last frame drawn as `name`.png.
    std::filesystem::path write(const std::string& name) const {
        const std::filesystem::path file = folder_ / (name + ".png");
        EXPECT_EQ(IMG_SavePNG(surface_, file.c_str()), 0) << SDL_GetError();
        std::cout << "screenshot: " << file.string() << '\n';
        return file;
    }

    platform::render::Letterbox box() const {
        return platform::render::Letterbox::fit(film_.width, film_.height);
    }
    // The last frame drawn.
    const SDL_Surface& frame() const { return *surface_; }
    // The colour of a pixel of the last frame.
    SDL_Color pixel(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        SDL_Color c{0, 0, 0, 255};
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &c.r, &c.g, &c.b);
        return c;
    }
    const platform::render::TextureCache& textures() const { return *textures_; }

  private:
    // Distinct colours on a coarse grid of the last frame.
    std::size_t colourCount() const {
        std::set<Uint32> colours;
        for (int y = 0; y < film_.height; y += 24) {
            const auto* row = static_cast<const Uint32*>(surface_->pixels) +
                              static_cast<std::size_t>(y) * (surface_->pitch / 4);
            for (int x = 0; x < film_.width; x += 24) colours.insert(row[x]);
        }
        return colours.size();
    }

    platform::render::CatalogueSprites catalogueSprites_;
    platform::render::PictureCacheSprites sprites_;
    std::unique_ptr<platform::render::PictureCacheSprites> downloads_;
    std::filesystem::path folder_;
    Film film_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<platform::render::TextureCache> textures_;
    std::unique_ptr<platform::render::TextCache> texts_;
    std::unique_ptr<platform::render::TreePainter> painter_;
    std::unique_ptr<platform::render::FontTextMeasure> measure_;
    platform::ui::Stage* measured_ = nullptr;
};

}  // namespace rendertest
