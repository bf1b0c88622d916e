#pragma once
// A texture of the renderer with its size in pixels, owned by whoever holds
// the `Texture` (the caches). Main thread only, like the SDL renderer.

#include <memory>

#include <SDL2/SDL.h>

namespace platform::render {

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Texture {
    TexturePtr texture;
    // The size in pixels of what the texture shows: a text's own, a
    // picture's own even when the texture holds it reduced.
    int width = 0;
    int height = 0;
};

// A blended, linearly filtered texture made from `surface`; an empty
// Texture when the renderer refuses it.
Texture makeTexture(SDL_Renderer* renderer, SDL_Surface* surface);

}  // namespace platform::render
