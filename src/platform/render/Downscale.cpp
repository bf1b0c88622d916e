/*
 * Shrinks pictures by averaging square blocks of pixels, and turns pictures by quarter turns.
 * downscale brings its source to rows of R, G, B (and A) bytes and feeds them to a BlockReducer,
 * which adds them into one sum per output column and writes an output row when a block of rows is
 * complete. Rows must come from top to bottom, and finish gives up the surface only after the last
 * one.
 */
#include "platform/render/Downscale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::render {

namespace {

// Locks a surface for reading its pixels while in scope, when it must be.
class Locked {
  public:
    explicit Locked(SDL_Surface& s) : surface_(SDL_MUSTLOCK(&s) ? &s : nullptr) {
        if (surface_ && SDL_LockSurface(surface_) != 0) surface_ = nullptr;
    }
    ~Locked() {
        if (surface_) SDL_UnlockSurface(surface_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    SDL_Surface* surface_;
};

}  // namespace

int downscaleLevel(float scale) {
    int level = 0;
    float next = 0.5f;
    // The threshold halves with each level: a scale of 0.3 passes 0.5 but not 0.25 and gives level
    // 1, exactly 0.25 gives level 2, and 0.01 stops at the cap of 4.
    while (level < kMaxDownscaleLevel && scale <= next) {
        ++level;
        next *= 0.5f;
    }
    return level;
}

int downscaledSide(int side, int level) {
    const int block = 1 << level;
    // Rounding up gives a partial block at the edge its own pixel: side 100 at level 3 is (100 +
    // 7) / 8 = 13, the last pixel covering 4 source pixels.
    return std::max(1, (side + block - 1) / block);
}

Uint32 downscaledFormat(SDL_Surface& source) {
    const Uint32 format = source.format->format;
    // A palette or a colour key can make pixels transparent although the format itself has no
    // alpha channel, so such pictures do not count as opaque.
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(format) && !SDL_ISPIXELFORMAT_INDEXED(format) &&
                        !SDL_ISPIXELFORMAT_FOURCC(format) && !SDL_HasColorKey(&source);
    return opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
}

// A block of 16 × 16 pixels sums to at most 256 · 255 · 255, far inside 32 bits.
Uint32 BlockReducer::meanOf(const Sums& s, std::uint32_t count) {
    if (s.a == 0) return 0;  // wholly transparent
    // Alpha is averaged over the whole block, but colour is divided by the alpha sum because it
    // was weighted by alpha. One pixel of red 200 and alpha 255 among three transparent ones gives
    // red 200 and alpha (255 + 2) / 4 = 64. Adding half the divisor rounds to the nearest value.
    const std::uint32_t a = (s.a + count / 2) / count;
    auto channel = [&](std::uint32_t weighted) { return (weighted + s.a / 2) / s.a; };
    return (a << 24) | (channel(s.r) << 16) | (channel(s.g) << 8) | channel(s.b);
}

Uint32 BlockReducer::opaqueMeanOf(const Sums& s, std::uint32_t count) {
    auto channel = [&](std::uint32_t sum) { return (sum + count / 2) / count; };
    return (channel(s.r) << 16) | (channel(s.g) << 8) | channel(s.b);
}

// sums_ is sized from width_ and level_, so those must stay declared before it in the class:
// members are initialised in declaration order.
BlockReducer::BlockReducer(int width, int height, int level, bool opaque)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      level_(std::clamp(level, 0, kMaxDownscaleLevel)),
      opaque_(opaque),
      sums_(static_cast<std::size_t>(downscaledSide(width_, level_))) {
    out_.reset(SDL_CreateRGBSurfaceWithFormat(
        0, downscaledSide(width_, level_), downscaledSide(height_, level_), 32,
        opaque_ ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888));
}

void BlockReducer::addRow(const std::uint8_t* p, int step) {
    // Rows past the height are ignored, and so are rows that come when there is no surface, as
    // after finish has moved it out.
    if (!out_ || y_ >= height_) return;
    if (level_ == 0) {
        // Each pixel as it is, transparent ones keeping their colour.
        auto* target = targetRow(y_);
        for (int x = 0; x < width_; ++x, p += step) {
            // Opaque rows may have only three bytes a pixel, so p[3] is not read for them.
            const Uint32 a = opaque_ ? 0 : p[3];
            target[x] = (a << 24) | (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2];
        }
    } else if (opaque_) {
        for (int x = 0; x < width_; ++x, p += step) {
            // The shift finds the block of a column: at level 2, columns 4 to 7 add to sums_[1].
            Sums& s = sums_[static_cast<std::size_t>(x >> level_)];
            s.r += p[0];
            s.g += p[1];
            s.b += p[2];
        }
    } else {
        for (int x = 0; x < width_; ++x, p += step) {
            Sums& s = sums_[static_cast<std::size_t>(x >> level_)];
            const std::uint32_t a = p[3];
            s.a += a;
            s.r += std::uint32_t{p[0]} * a;
            s.g += std::uint32_t{p[1]} * a;
            s.b += std::uint32_t{p[2]} * a;
        }
    }
    ++y_;
    const int block = 1 << level_;
    // The last block row may be short: height 10 at level 2 is written after rows 4, 8 and 10.
    if (level_ > 0 && (y_ % block == 0 || y_ == height_)) writeBlockRow();
}

void BlockReducer::writeBlockRow() {
    const int block = 1 << level_;
    // y_ already counts the row just added, hence the - 1. With height 10 at level 2, the last
    // call has y_ = 10, oy = 2 and rows = 2, so the mean is taken over the rows that exist.
    const int oy = (y_ - 1) / block;
    const auto rows = static_cast<std::uint32_t>(y_ - oy * block);
    auto* target = targetRow(oy);
    for (std::size_t ox = 0; ox < sums_.size(); ++ox) {
        const int left = static_cast<int>(ox) * block;
        const auto columns = static_cast<std::uint32_t>(std::min(width_, left + block) - left);
        target[ox] =
            opaque_ ? opaqueMeanOf(sums_[ox], rows * columns) : meanOf(sums_[ox], rows * columns);
    }
    std::fill(sums_.begin(), sums_.end(), Sums{});
}

Uint32* BlockReducer::targetRow(int y) {
    return reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(out_->pixels) + y * out_->pitch);
}

SurfacePtr BlockReducer::finish() {
    // The surface is moved out, so a second call returns nullptr.
    if (y_ < height_) return nullptr;
    return std::move(out_);
}

SurfacePtr turnQuarters(SDL_Surface& source, int turns) {
    // The mask also brings negative counts round: -1 becomes 3.
    turns &= 3;
    if (source.format->BytesPerPixel != 4) {
        SDL_SetError("only 32-bit pictures are turned");
        return nullptr;
    }
    const int w = source.w;
    const int h = source.h;
    const bool across = turns % 2 == 1;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, across ? h : w, across ? w : h, 32,
                                                  source.format->format));
    if (!out) return nullptr;
    const Locked lockedSource(source);
    const auto* from = static_cast<const std::uint8_t*>(source.pixels);
    auto* to = static_cast<std::uint8_t*>(out->pixels);
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(to + y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            // The source pixel that a turn counter-clockwise brings here.
            int sx = x, sy = y;
            // In a picture 4 wide and 3 high, one turn fills output (0, 0) from sx = 3, sy = 0,
            // the source's top-right corner.
            if (turns == 1) {
                sx = w - 1 - y;
                sy = x;
            } else if (turns == 2) {
                sx = w - 1 - x;
                sy = h - 1 - y;
            } else if (turns == 3) {
                sx = y;
                sy = h - 1 - x;
            }
            row[x] = reinterpret_cast<const Uint32*>(from + sy * source.pitch)[sx];
        }
    }
    return out;
}

SurfacePtr downscale(SDL_Surface& source, int level) {
    level = std::clamp(level, 0, kMaxDownscaleLevel);
    const Uint32 outFormat = downscaledFormat(source);
    if (level == 0 || source.w <= 0 || source.h <= 0) {
        return SurfacePtr(SDL_ConvertSurfaceFormat(&source, outFormat, 0));
    }
    // Palettes and colour keys are SDL's to resolve; other formats are read
    // a row at a time, so no full-size copy is made.
    SDL_Surface* from = &source;
    // Declared before the lock further down, so that the surface is unlocked before it is freed.
    SurfacePtr resolved;
    const Uint32 format = source.format->format;
    if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format) ||
        SDL_HasColorKey(&source)) {
        resolved.reset(SDL_ConvertSurfaceFormat(&source, SDL_PIXELFORMAT_RGBA32, 0));
        if (!resolved) return nullptr;
        from = resolved.get();
    }
    BlockReducer reducer(from->w, from->h, level, outFormat == SDL_PIXELFORMAT_RGB888);
    if (!reducer.ok()) return nullptr;
    // RGB24 and RGBA32 rows (what PNGs decode to) are read as they are; other
    // formats are converted to RGBA32 a row at a time.
    const Uint32 rowFormat = from->format->format;
    const bool asIs = rowFormat == SDL_PIXELFORMAT_RGB24 || rowFormat == SDL_PIXELFORMAT_RGBA32;
    const int step = rowFormat == SDL_PIXELFORMAT_RGB24 ? 3 : 4;
    const int rowBytes = from->w * 4;
    std::vector<std::uint8_t> row(asIs ? 0 : static_cast<std::size_t>(rowBytes));
    const Locked lockedSource(*from);
    const auto* pixels = static_cast<const std::uint8_t*>(from->pixels);
    for (int y = 0; y < from->h; ++y) {
        const std::uint8_t* p = pixels + y * from->pitch;
        if (!asIs) {
            if (SDL_ConvertPixels(from->w, 1, rowFormat, p, from->pitch, SDL_PIXELFORMAT_RGBA32,
                                  row.data(), rowBytes) != 0) {
                return nullptr;
            }
            p = row.data();
        }
        reducer.addRow(p, step);
    }
    return reducer.finish();
}

}  // namespace platform::render
