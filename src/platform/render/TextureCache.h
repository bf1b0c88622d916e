#pragma once
// The pictures of sprite keys as renderer textures, loaded on first use from
// the file a SpriteSource names, at the detail they are drawn with.
//
// A picture drawn at a fraction of its own size is kept reduced (Downscale:
// by halves, the coarsest level that still has a pixel for every drawn
// pixel); drawn larger later, it is read again at the finer level, and the
// coarser texture stays alive until the next paint ends, since the paint
// that replaced it may already have used it. A picture drawn turned by
// quarter turns (a turned board) may be asked for with its pixels turned,
// held apart from the upright ones, so that it is drawn as an upright
// rectangle, which SDL's software renderer copies instead of rasterising. A PNG is reduced while it
// is read (PngReader), so its full-size pixels are never held; other files are decoded whole and
// freed as soon as their texture is made. Keys naming the same file share one texture.
//
// Pictures the screen no longer shows are let go: before a file is read
// while the pictures held pass kBudgetBytes, those the current paint has not
// drawn are freed, least recently drawn first; a picture not drawn for
// kUnusedFrames paints is freed (`endFrame`); `releaseUnused` frees every
// picture the last paint did not draw. A later draw reads it again.
//
// A key without a file (or with a file that does not decode) is remembered
// as missing and logged once, and a held picture whose file no longer reads
// stays at the level it has, so a frame never retries the disk. `loads()`
// counts textures made and freed, which tells the draw list that a texture
// address may have been reused. Looking up a known key allocates nothing.
//
// A paint that shows several new pictures at once (a scene appearing) reads
// them side by side: while reads are deferred, `get` notes what it would
// read and gives what is held; `readDeferred` then decodes the noted files
// on up to kReadThreads threads and makes their textures, and the paint is
// made again. Decoding and reducing run on those threads, the textures are
// made on the caller's. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/SpriteSource.h"
#include "platform/render/Texture.h"
#include "platform/ui/Geometry.h"

namespace platform::render {

// How a picture fills the rectangle it is drawn over.
enum class Fit {
    Stretch,     // the whole rectangle
    KeepAspect,  // the largest part of it with the picture's aspect
};

class TextureCache {
  public:
    // Paints a picture may go undrawn before it is freed (a few seconds).
    static constexpr std::uint64_t kUnusedFrames = 180;
    // Texture bytes past which pictures off the screen are not kept: one
    // full-canvas picture.
    static constexpr std::size_t kBudgetBytes = 8u << 20;
    // Files decoded at once by `readDeferred` (the caller's thread included).
    static constexpr unsigned kReadThreads = 2;

    TextureCache(SDL_Renderer* renderer, const SpriteSource* source)
        : renderer_(renderer), source_(source) {}

    // The texture of `key` with the detail for a rectangle of `drawn` output
    // pixels (measured on the picture's own sides); nullptr when it has
    // none. Its width and height are the picture's own, whatever the level
    // it is kept at. With `quarterTurns` (1 to 3) its pixels are turned that
    // many quarter turns counter-clockwise, held apart from the upright ones:
    // a picture drawn turned by quarter turns is then an upright rectangle.
    const Texture* get(std::string_view key, ui::Vec2 drawn, Fit fit = Fit::Stretch,
                       int quarterTurns = 0);
    // At full detail.
    const Texture* get(std::string_view key);

    // While on, `get` reads no file but notes it for `readDeferred`, and
    // gives the picture held (possibly coarser than asked for) or nullptr.
    void deferReads(bool on) { deferring_ = on; }
    // Reads the files noted while deferring, side by side, at the finest
    // detail any of their draws asked for; true when there were any (what
    // the deferred paint drew has changed).
    bool readDeferred();

    // Marks the end of a paint: frees the pictures not drawn for
    // kUnusedFrames and the textures replaced in earlier paints.
    void endFrame();
    // Frees the pictures the last paint did not draw.
    void releaseUnused();
    // Another source (e.g. once the content catalogue is ready); forgets
    // everything loaded from the old one.
    void setSource(const SpriteSource* source);
    void clear();

    std::uint64_t loads() const { return loads_; }
    // Pictures held, and the bytes of their textures' pixels.
    std::size_t size() const;
    std::size_t bytes() const;
    // The level a key's picture (turned so many quarter turns) is held at;
    // -1 when it is not held.
    int levelOf(std::string_view key, int quarterTurns = 0) const;

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    template <typename Value>
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    struct Picture {
        Texture texture;  // width and height: the picture's own size
        int level = 0;
        std::size_t bytes = 0;
        std::uint64_t usedInFrame = 0;
        bool final = false;  // its file no longer reads: this level serves from now on
    };
    struct Retired {
        TexturePtr texture;
        std::uint64_t frame;  // the paint that replaced it
    };

    struct Draw {
        ui::Vec2 drawn;
        Fit fit;
    };
    // A file noted while deferring (turned so many quarter turns): every key
    // and draw that asked for it.
    struct Noted {
        std::string path;
        int turns = 0;
        std::vector<std::string> keys;
        std::vector<Draw> draws;
    };
    // A file decoded (and reduced) off the main thread.
    struct Decoded {
        SurfacePtr surface;  // nullptr when it failed
        int width = 0;       // the picture's own size
        int height = 0;
        int level = 0;
        std::string error;
    };

    // Reads the file at the level for `drawn`; false when it does not decode.
    bool read(const std::string& path, int turns, ui::Vec2 drawn, Fit fit, Picture& into);
    // Decodes `path` at the finest level `draws` need, turned; any thread.
    static Decoded decode(const std::string& path, int turns, const std::vector<Draw>& draws,
                          const std::vector<Uint32>& asIs);
    static Decoded decodeUpright(const std::string& path, const std::vector<Draw>& draws,
                                 const std::vector<Uint32>& asIs);
    // Makes the texture of a decoded file; false (logged) when it fails.
    bool adopt(const std::string& path, Decoded& decoded, Picture& into);
    // Holds a file read for `readDeferred`, or marks it missing.
    void adoptNoted(const Noted& noted, Decoded& decoded);
    void note(std::string_view key, const std::string& path, int turns, ui::Vec2 drawn, Fit fit);
    // The pixel formats the renderer takes without converting.
    const std::vector<Uint32>& formatsAsIs();
    // Frees pictures the current paint has not drawn while past the budget.
    void makeRoom();
    // Frees the pictures last drawn before paint `frame`.
    void freeUnusedBefore(std::uint64_t frame);

    SDL_Renderer* renderer_;
    const SpriteSource* source_;
    Map<std::string> files_;                // key → file, "" when the key has none
    std::array<Map<Picture>, 4> pictures_;  // by quarter turns: file → picture
    std::vector<Retired> retired_;
    std::vector<Noted> noted_;
    std::vector<Uint32> asIs_;
    bool asIsKnown_ = false;
    bool deferring_ = false;
    std::uint64_t frame_ = 1;
    std::uint64_t loads_ = 0;
};

}  // namespace platform::render
