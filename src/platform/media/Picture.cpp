/*
 * Converts PNG and JPEG data to a `Picture` of tightly packed RGBA rows and back, and shrinks
 * pictures, by means of SDL and SDL_image. `loadPicture` reads a file into memory for
 * `decodePicture`, which checks the leading bytes, has SDL_image decode them and leaves the size
 * check and pixel conversion to `fromSurface`. The saving and scaling functions first make sure
 * with `hasPixels` that the byte count fits the dimensions, because `surfaceOf` then lets SDL work
 * directly on the picture's own memory.
 */
#include "platform/media/Picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace platform::media {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Takes ownership of `decoded` and frees it on each path. Null is accepted and becomes an error
// with the decoder's text.
Result<Picture> fromSurface(SDL_Surface* decoded) {
    SurfacePtr owned(decoded);
    if (decoded == nullptr)
        return Error{std::string("cannot decode the picture: ") + IMG_GetError()};
    // Comes before `rgba` is sized, so the allocation below is bounded by `kMaxPictureSide` on
    // both sides.
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxPictureSide ||
        decoded->h > kMaxPictureSide) {
        return Error{"picture size out of range"};
    }
    // Palettes and colour keys are resolved by a converted copy; every other
    // format is converted straight into the picture's bytes.
    const Uint32 format = decoded->format->format;
    // `SDL_ConvertPixels` is given only a format number and so could not know a surface's palette
    // or colour key.
    if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format) ||
        SDL_HasColorKey(decoded)) {
        // The copy is made before `reset` frees the old surface. `decoded` dangles afterwards, so
        // the code below uses `source`.
        owned.reset(SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0));
        if (!owned) return Error{std::string("cannot convert the picture: ") + SDL_GetError()};
    }
    SDL_Surface* source = owned.get();
    Picture picture;
    picture.width = source->w;
    picture.height = source->h;
    // The result has no padding between rows, while the source may have some: 5 RGB pixels take 15
    // bytes, perhaps in a row of 16, and become 20 here. Hence the two separate pitches in the
    // conversion.
    const int rowBytes = source->w * 4;
    picture.rgba.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(source->h));
    // The pixels of such a surface may be accessed only while it is locked.
    if (SDL_MUSTLOCK(source)) SDL_LockSurface(source);
    const int converted =
        SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels,
                          source->pitch, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), rowBytes);
    if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
    if (converted != 0) return Error{std::string("cannot convert the picture: ") + SDL_GetError()};
    return picture;
}

bool isPng(std::string_view bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n");
}
bool isJpeg(std::string_view bytes) {
    return bytes.starts_with("\xff\xd8\xff");
}

}  // namespace

Result<Picture> decodePicture(std::string_view bytes) {
    const bool png = isPng(bytes);
    if (!png && !isJpeg(bytes)) return Error{"not a PNG or JPEG picture"};
    // The stream reads from `bytes` without copying, so they must stay valid until decoding is
    // over. Empty input never gets here, as it matches neither signature.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) return Error{std::string("cannot read the picture: ") + SDL_GetError()};
    // The 1 makes SDL_image close the stream, also when decoding fails.
    return fromSurface(IMG_LoadTyped_RW(source, 1, png ? "PNG" : "JPG"));
}

Result<Picture> loadPicture(const std::filesystem::path& path) {
    // Opened at the end, so that `tellg` gives the size; the `seekg` below goes back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Error{"cannot open " + path.string()};
    const std::streamoff size = in.tellg();
    if (size < 0) return Error{"cannot read " + path.string()};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // A file that yields fewer bytes than its size fails here. An empty one passes and is refused
    // by `decodePicture`.
    if (!in.read(bytes.data(), size)) return Error{"cannot read " + path.string()};
    return decodePicture(bytes);
}

namespace {

// Keeps SDL from running past the end of `rgba`: a picture of 2 by 3 must have exactly 24 bytes.
bool hasPixels(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgba.size() == static_cast<std::size_t>(picture.width) *
                                      static_cast<std::size_t>(picture.height) * 4;
}

// A surface over the picture's own bytes (the picture must outlive it).
SurfacePtr surfaceOf(const Picture& picture) {
    // Freeing the surface leaves the bytes alone. SDL wants a mutable pointer, hence the cast;
    // `scaledToFit` has SDL write through it, into a picture of its own.
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32));
}

// An SDL stream that appends what is written to `bytes`.
SDL_RWops* appendingTo(std::string& bytes) {
    SDL_RWops* out = SDL_AllocRW();
    if (!out) return nullptr;
    out->type = SDL_RWOPS_UNKNOWN;
    // The callbacks capture nothing, as SDL takes plain function pointers, and find the string
    // through this field. It must outlive the stream.
    out->hidden.unknown.data1 = &bytes;
    out->size = [](SDL_RWops* rw) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    // Nothing moves: each seek answers with the end position, which suits an encoder that writes
    // strictly in order.
    out->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items, not of bytes.
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    return out;
}

}  // namespace

Status savePng(const Picture& picture, const std::filesystem::path& path) {
    if (!hasPixels(picture)) return Error{"picture has no pixels"};
    SurfacePtr surface = surfaceOf(picture);
    if (!surface) return Error{std::string("cannot make a surface: ") + SDL_GetError()};
    if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
        return Error{std::string("cannot write ") + path.string() + ": " + IMG_GetError()};
    }
    return success();
}

Result<std::string> encodeJpeg(const Picture& picture, int quality) {
    if (!hasPixels(picture)) return Error{"picture has no pixels"};
    // JPEG has no transparency: the picture goes onto a white ground first.
    SurfacePtr ground(SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 24,
                                                     SDL_PIXELFORMAT_RGB24));
    SurfacePtr source = surfaceOf(picture);
    if (!ground || !source) return Error{std::string("cannot make a surface: ") + SDL_GetError()};
    SDL_FillRect(ground.get(), nullptr, SDL_MapRGB(ground->format, 255, 255, 255));
    // Mixes by alpha instead of copying the colours: black at alpha 128 becomes a grey of about
    // 127 on the white ground.
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(source.get(), nullptr, ground.get(), nullptr) != 0)
        return Error{std::string("cannot draw the picture: ") + SDL_GetError()};
    std::string bytes;
    SDL_RWops* out = appendingTo(bytes);
    if (!out) return Error{std::string("cannot write the picture: ") + SDL_GetError()};
    // The 1 has the stream closed, which frees it but not `bytes`. A quality of 0 is raised to 1,
    // and 150 is lowered to 100.
    if (IMG_SaveJPG_RW(ground.get(), out, 1, std::clamp(quality, 1, 100)) != 0 || bytes.empty())
        return Error{std::string("cannot write the picture as JPEG: ") + IMG_GetError()};
    return bytes;
}

Result<Picture> scaledToFit(const Picture& picture, int maxSide) {
    if (!hasPixels(picture)) return Error{"picture has no pixels"};
    const int side = std::max(picture.width, picture.height);
    // Never enlarges, and a limit of zero or less means no limit; either way the result is an
    // unchanged copy.
    if (maxSide <= 0 || side <= maxSide) return picture;
    const double factor = static_cast<double>(maxSide) / side;
    Picture scaled;
    // Rounds to the nearest pixel: 4000 by 3000 with a limit of 1000 gives 1000 by 750. A side of
    // 1 scaled by 0.05 would round to 0, so it is kept at 1.
    scaled.width = std::max(1, static_cast<int>(picture.width * factor + 0.5));
    scaled.height = std::max(1, static_cast<int>(picture.height * factor + 0.5));
    scaled.rgba.resize(static_cast<std::size_t>(scaled.width) * scaled.height * 4);
    SurfacePtr from = surfaceOf(picture);
    // Points into `scaled.rgba`, which must have its final size by now. Both surfaces share one
    // format, as the stretch requires.
    SurfacePtr to = surfaceOf(scaled);
    if (!from || !to || SDL_SoftStretchLinear(from.get(), nullptr, to.get(), nullptr) != 0)
        return Error{std::string("cannot scale the picture: ") + SDL_GetError()};
    return scaled;
}

}  // namespace platform::media
