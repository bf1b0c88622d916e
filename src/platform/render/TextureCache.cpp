#include "platform/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include "platform/core/Log.h"

namespace platform::render {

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
    if (auto it = textures_.find(key); it != textures_.end()) {
        return it->second.texture ? &it->second : nullptr;
    }
    Texture& slot = textures_[std::string(key)];
    const std::string path = source_ ? source_->pathFor(key) : std::string();
    if (path.empty()) {
        Log::warning("render: no picture for sprite \"" + std::string(key) + "\"");
        return nullptr;
    }
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) {
        Log::warning("render: cannot read " + path + ": " + IMG_GetError());
        return nullptr;
    }
    slot = makeTexture(renderer_, surface.get());
    if (!slot.texture) {
        Log::warning("render: cannot make a texture of " + path + ": " + SDL_GetError());
        return nullptr;
    }
    ++loads_;
    return &slot;
}

void TextureCache::setSource(const SpriteSource* source) {
    source_ = source;
    clear();
}

void TextureCache::clear() {
    textures_.clear();
    ++loads_;  // addresses of freed textures may come back
}

}  // namespace platform::render
