#include "platform/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/render/Downscale.h"

namespace platform::render {

namespace {

// The level that gives a picture of `width`×`height` pixels the detail of a
// rectangle of `drawn` pixels.
int levelFor(int width, int height, ui::Vec2 drawn, Fit fit) {
    if (width <= 0 || height <= 0) return 0;
    const float sx = std::fabs(drawn.x) / static_cast<float>(width);
    const float sy = std::fabs(drawn.y) / static_cast<float>(height);
    return downscaleLevel(fit == Fit::KeepAspect ? std::min(sx, sy) : std::max(sx, sy));
}

// Whether the renderer makes a texture of `surface` without converting it.
bool takesAsIs(SDL_Renderer* renderer, SDL_Surface& surface) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_HasColorKey(&surface)) return false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == surface.format->format) return true;
    }
    return false;
}

}  // namespace

Texture makeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    Texture made;
    if (!surface) return made;
    made.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
    if (!made.texture) return made;
    SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made.texture.get(), SDL_ScaleModeLinear);
    made.width = surface->w;
    made.height = surface->h;
    return made;
}

const Texture* TextureCache::get(std::string_view key) {
    constexpr float kAny = std::numeric_limits<float>::infinity();
    return get(key, {kAny, kAny});
}

const Texture* TextureCache::get(std::string_view key, ui::Vec2 drawn, Fit fit) {
    auto file = files_.find(key);
    if (file == files_.end()) {
        std::string path = source_ ? source_->pathFor(key) : std::string();
        if (path.empty())
            Log::warning("render: no picture for sprite \"" + std::string(key) + "\"");
        file = files_.emplace(std::string(key), std::move(path)).first;
    }
    const std::string& path = file->second;
    if (path.empty()) return nullptr;

    if (auto held = pictures_.find(path); held != pictures_.end()) {
        Picture& picture = held->second;
        picture.usedInFrame = frame_;
        if (levelFor(picture.texture.width, picture.texture.height, drawn, fit) < picture.level) {
            // Should the file no longer read, the coarser picture still serves.
            makeRoom();
            Picture finer;
            if (read(path, drawn, fit, finer)) {
                retired_.push_back({std::move(picture.texture.texture), frame_});
                finer.usedInFrame = frame_;
                picture = std::move(finer);
            }
        }
        return &picture.texture;
    }
    makeRoom();
    Picture picture;
    if (!read(path, drawn, fit, picture)) {
        file->second.clear();  // missing from now on
        return nullptr;
    }
    picture.usedInFrame = frame_;
    return &pictures_.emplace(path, std::move(picture)).first->second.texture;
}

bool TextureCache::read(const std::string& path, ui::Vec2 drawn, Fit fit, Picture& into) {
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) {
        Log::warning("render: cannot read " + path + ": " + IMG_GetError());
        return false;
    }
    const int width = surface->w;
    const int height = surface->h;
    const int level = levelFor(width, height, drawn, fit);
    // The decoded surface goes as soon as its reduced (or converted) copy
    // is made, so that only one full-size copy exists besides the texture.
    if (level > 0 || !takesAsIs(renderer_, *surface)) {
        surface = downscale(*surface, level);
        if (!surface) {
            Log::warning("render: cannot reduce " + path + ": " + SDL_GetError());
            return false;
        }
    }
    Texture made = makeTexture(renderer_, surface.get());
    if (!made.texture) {
        Log::warning("render: cannot make a texture of " + path + ": " + SDL_GetError());
        return false;
    }
    made.width = width;
    made.height = height;
    into.texture = std::move(made);
    into.level = level;
    into.bytes = static_cast<std::size_t>(surface->h) * static_cast<std::size_t>(surface->w) * 4;
    ++loads_;
    return true;
}

void TextureCache::makeRoom() {
    std::size_t held = bytes();
    while (held > kBudgetBytes) {
        auto oldest = pictures_.end();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
            if (it->second.usedInFrame >= frame_) continue;  // drawn in this paint
            if (oldest == pictures_.end() || it->second.usedInFrame < oldest->second.usedInFrame ||
                (it->second.usedInFrame == oldest->second.usedInFrame &&
                 it->second.bytes > oldest->second.bytes)) {
                oldest = it;
            }
        }
        if (oldest == pictures_.end()) return;  // all on screen
        held -= oldest->second.bytes;
        pictures_.erase(oldest);
        ++loads_;  // addresses of freed textures may come back
    }
}

void TextureCache::endFrame() {
    std::erase_if(retired_, [this](const Retired& r) { return r.frame < frame_; });
    if (frame_ > kUnusedFrames) freeUnusedBefore(frame_ - kUnusedFrames + 1);
    ++frame_;
}

void TextureCache::releaseUnused() {
    freeUnusedBefore(frame_ - 1);
}

void TextureCache::freeUnusedBefore(std::uint64_t frame) {
    const std::size_t freed = std::erase_if(
        pictures_, [frame](const auto& entry) { return entry.second.usedInFrame < frame; });
    if (freed > 0) ++loads_;  // addresses of freed textures may come back
}

void TextureCache::setSource(const SpriteSource* source) {
    source_ = source;
    clear();
}

void TextureCache::clear() {
    files_.clear();
    pictures_.clear();
    retired_.clear();
    ++loads_;  // addresses of freed textures may come back
}

std::size_t TextureCache::bytes() const {
    std::size_t total = 0;
    for (const auto& entry : pictures_) total += entry.second.bytes;
    return total;
}

int TextureCache::levelOf(std::string_view key) const {
    const auto file = files_.find(key);
    if (file == files_.end()) return -1;
    const auto held = pictures_.find(file->second);
    return held == pictures_.end() ? -1 : held->second.level;
}

}  // namespace platform::render
