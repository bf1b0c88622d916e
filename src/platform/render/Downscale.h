#pragma once
// A picture reduced by a power of two, for drawing it at a fraction of its
// own size without keeping all its pixels: level L halves each side L times.
//
// Each pixel of the result is the mean of a square block of 2^L × 2^L source
// pixels (fewer at the right and bottom edges, where a side does not divide),
// weighted by alpha, so that transparent pixels lend no colour to the edges
// of what is drawn. Level 0 is a plain copy. The result is ARGB8888, or
// RGB888 for a picture without transparency (drawn as opaque, which is
// quicker); every renderer takes both without converting them again.
//
// Not a texture cache and not a resampler for any size: only the levels.
// CPU work on surfaces, no video subsystem needed; any thread (each call works
// on its own surfaces).

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/render/Texture.h"

namespace platform::render {

// The finest reduction the cache uses: 1/16 a side.
inline constexpr int kMaxDownscaleLevel = 4;

// The coarsest level whose pixels still cover `scale` (drawn pixels per
// source pixel): 1 or more is level 0, 0.5 down to 0.25 (exclusive) level 1,
// and so on down to kMaxDownscaleLevel.
int downscaleLevel(float scale);

// The size of `side` source pixels at `level` (rounded up, at least 1).
int downscaledSide(int side, int level);

// The format `downscale` gives for `source`.
Uint32 downscaledFormat(SDL_Surface& source);

// `source` at `level` (clamped to 0..kMaxDownscaleLevel); nullptr when SDL
// cannot read the source's pixel format or has no memory.
SurfacePtr downscale(SDL_Surface& source, int level);

// `source` (32 bits a pixel, as `downscale` gives) turned `turns` quarter
// turns counter-clockwise, in the same format; nullptr without memory or
// for another pixel size.
SurfacePtr turnQuarters(SDL_Surface& source, int turns);

// The same reduction fed a row at a time, for a decoder that never holds the
// whole picture: rows of 8-bit R, G, B (and A unless `opaque`) bytes, `step`
// bytes a pixel, top to bottom. At level 0 the pixels are kept as they are.
class BlockReducer {
  public:
    BlockReducer(int width, int height, int level, bool opaque);

    // False when the result could not be made (no memory).
    bool ok() const { return out_ != nullptr; }
    void addRow(const std::uint8_t* row, int step);
    // The reduced picture (RGB888 when opaque, else ARGB8888) once every row
    // has come; nullptr before.
    SurfacePtr finish();

  private:
    // Alpha and alpha-weighted colour of one block (plain colour when opaque).
    struct Sums {
        std::uint32_t a = 0, r = 0, g = 0, b = 0;
    };
    void writeBlockRow();
    Uint32* targetRow(int y);
    static Uint32 meanOf(const Sums& s, std::uint32_t count);
    static Uint32 opaqueMeanOf(const Sums& s, std::uint32_t count);

    int width_;
    int height_;
    int level_;
    bool opaque_;
    int y_ = 0;  // rows added
    std::vector<Sums> sums_;
    SurfacePtr out_;
};

}  // namespace platform::render
