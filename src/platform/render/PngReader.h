#pragma once
// Reads a PNG file straight into a picture reduced by a power of two
// (Downscale's BlockReducer), a row at a time, so that the full-size picture
// is never held in memory. Palettes, grey, 16-bit channels and transparency
// chunks become 8-bit RGB or RGBA; the gamma is not touched (as SDL_image
// leaves it). Interlaced files, whose rows come in seven passes, and files
// that are not PNGs are left to another decoder. A file whose header names
// more than kMaxPngSide pixels a side or kMaxPngPixels in all is refused
// before anything is allocated for it: a few hundred bytes can name a
// picture of gigabytes. Any thread (each call has its own decoder).

#include <functional>
#include <string>

#include "platform/render/Texture.h"

namespace platform::render {

inline constexpr int kMaxPngSide = 8192;
inline constexpr long kMaxPngPixels = 4096L * 4096L;

struct PngRead {
    enum class Status {
        Done,
        NotHandled,  // not a PNG, or interlaced: another decoder should read it
        Failed,      // a damaged PNG (or no memory); `error` says why
    };
    Status status = Status::Failed;
    SurfacePtr surface;  // RGB888 for an opaque picture, else ARGB8888
    int width = 0;       // the picture's own size
    int height = 0;
    int level = 0;
    std::string error;
};

// `levelFor(width, height)` chooses the level once the size is known.
PngRead readPng(const std::string& path, const std::function<int(int width, int height)>& levelFor);

}  // namespace platform::render
