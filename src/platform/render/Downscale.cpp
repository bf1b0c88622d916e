#include "platform/render/Downscale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::render {

namespace {

// Alpha and alpha-weighted colour of one block (plain colour for an opaque
// picture); a block of 16 × 16 pixels sums to at most 256 · 255 · 255, far
// inside 32 bits.
struct Sums {
    std::uint32_t a = 0, r = 0, g = 0, b = 0;
};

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

Uint32 meanOf(const Sums& s, std::uint32_t count) {
    if (s.a == 0) return 0;  // wholly transparent
    const std::uint32_t a = (s.a + count / 2) / count;
    auto channel = [&](std::uint32_t weighted) { return (weighted + s.a / 2) / s.a; };
    return (a << 24) | (channel(s.r) << 16) | (channel(s.g) << 8) | channel(s.b);
}

// The mean colour of an opaque block, whose sums are not weighted by alpha.
Uint32 opaqueMeanOf(const Sums& s, std::uint32_t count) {
    auto channel = [&](std::uint32_t sum) { return (sum + count / 2) / count; };
    return (channel(s.r) << 16) | (channel(s.g) << 8) | channel(s.b);
}

}  // namespace

int downscaleLevel(float scale) {
    int level = 0;
    float next = 0.5f;
    while (level < kMaxDownscaleLevel && scale <= next) {
        ++level;
        next *= 0.5f;
    }
    return level;
}

int downscaledSide(int side, int level) {
    const int block = 1 << level;
    return std::max(1, (side + block - 1) / block);
}

Uint32 downscaledFormat(SDL_Surface& source) {
    const Uint32 format = source.format->format;
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(format) && !SDL_ISPIXELFORMAT_INDEXED(format) &&
                        !SDL_ISPIXELFORMAT_FOURCC(format) && !SDL_HasColorKey(&source);
    return opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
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
    SurfacePtr resolved;
    const Uint32 format = source.format->format;
    if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format) ||
        SDL_HasColorKey(&source)) {
        resolved.reset(SDL_ConvertSurfaceFormat(&source, SDL_PIXELFORMAT_RGBA32, 0));
        if (!resolved) return nullptr;
        from = resolved.get();
    }
    const int width = downscaledSide(from->w, level);
    const int height = downscaledSide(from->h, level);
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, outFormat));
    if (!out) return nullptr;

    const int block = 1 << level;
    const bool opaque = outFormat == SDL_PIXELFORMAT_RGB888;
    // RGB24 and RGBA32 rows (what PNGs decode to) are read as they are; other
    // formats are converted to RGBA32 a row at a time.
    const Uint32 rowFormat = from->format->format;
    const bool asIs = rowFormat == SDL_PIXELFORMAT_RGB24 || rowFormat == SDL_PIXELFORMAT_RGBA32;
    const int step = rowFormat == SDL_PIXELFORMAT_RGB24 ? 3 : 4;
    const int rowBytes = from->w * 4;
    std::vector<std::uint8_t> row(asIs ? 0 : static_cast<std::size_t>(rowBytes));
    std::vector<Sums> sums(static_cast<std::size_t>(width));
    const Locked lockedSource(*from);
    const auto* pixels = static_cast<const std::uint8_t*>(from->pixels);
    for (int oy = 0; oy < height; ++oy) {
        std::fill(sums.begin(), sums.end(), Sums{});
        const int top = oy * block;
        const int bottom = std::min(from->h, top + block);
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* p = pixels + y * from->pitch;
            if (!asIs) {
                if (SDL_ConvertPixels(from->w, 1, rowFormat, p, from->pitch, SDL_PIXELFORMAT_RGBA32,
                                      row.data(), rowBytes) != 0) {
                    return nullptr;
                }
                p = row.data();
            }
            if (opaque) {
                for (int x = 0; x < from->w; ++x, p += step) {
                    Sums& s = sums[static_cast<std::size_t>(x >> level)];
                    s.r += p[0];
                    s.g += p[1];
                    s.b += p[2];
                }
            } else {
                for (int x = 0; x < from->w; ++x, p += 4) {
                    Sums& s = sums[static_cast<std::size_t>(x >> level)];
                    const std::uint32_t a = p[3];
                    s.a += a;
                    s.r += std::uint32_t{p[0]} * a;
                    s.g += std::uint32_t{p[1]} * a;
                    s.b += std::uint32_t{p[2]} * a;
                }
            }
        }
        auto* target =
            reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(out->pixels) + oy * out->pitch);
        const auto rows = static_cast<std::uint32_t>(bottom - top);
        for (int ox = 0; ox < width; ++ox) {
            const int left = ox * block;
            const auto columns = static_cast<std::uint32_t>(std::min(from->w, left + block) - left);
            const Sums& s = sums[static_cast<std::size_t>(ox)];
            target[ox] = opaque ? opaqueMeanOf(s, rows * columns) : meanOf(s, rows * columns);
        }
    }
    return out;
}

}  // namespace platform::render
