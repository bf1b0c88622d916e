#pragma once
// The pictures of sprite keys as renderer textures, loaded on first use from
// the file a SpriteSource names and kept until `clear()`.
//
// A key without a file (or with a file that does not decode) is remembered
// as missing and logged once, so a frame never retries the disk. `loads()`
// counts textures made, which tells the draw list that a texture address
// may have been reused. Looking up a known key allocates nothing. Main
// thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/SpriteSource.h"
#include "platform/render/Texture.h"

namespace platform::render {

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, const SpriteSource* source)
        : renderer_(renderer), source_(source) {}

    // The texture of `key`, nullptr when it has none.
    const Texture* get(std::string_view key);
    // Another source (e.g. once the content catalogue is ready); forgets
    // everything loaded from the old one.
    void setSource(const SpriteSource* source);
    void clear();

    std::uint64_t loads() const { return loads_; }
    std::size_t size() const { return textures_.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    SDL_Renderer* renderer_;
    const SpriteSource* source_;
    std::unordered_map<std::string, Texture, Hash, std::equal_to<>> textures_;
    std::uint64_t loads_ = 0;
};

}  // namespace platform::render
