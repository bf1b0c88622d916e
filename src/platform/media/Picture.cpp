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

Result<Picture> fromSurface(SDL_Surface* decoded) {
    SurfacePtr owned(decoded);
    if (decoded == nullptr)
        return Error{std::string("cannot decode the picture: ") + IMG_GetError()};
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxPictureSide || decoded->h > kMaxPictureSide) {
        return Error{"picture size out of range"};
    }
    // Palettes and colour keys are resolved by a converted copy; every other
    // format is converted straight into the picture's bytes.
    const Uint32 format = decoded->format->format;
    if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format) ||
        SDL_HasColorKey(decoded)) {
        owned.reset(SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0));
        if (!owned) return Error{std::string("cannot convert the picture: ") + SDL_GetError()};
    }
    SDL_Surface* source = owned.get();
    Picture picture;
    picture.width = source->w;
    picture.height = source->h;
    const int rowBytes = source->w * 4;
    picture.rgba.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(source->h));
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
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) return Error{std::string("cannot read the picture: ") + SDL_GetError()};
    return fromSurface(IMG_LoadTyped_RW(source, 1, png ? "PNG" : "JPG"));
}

Result<Picture> loadPicture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Error{"cannot open " + path.string()};
    const std::streamoff size = in.tellg();
    if (size < 0) return Error{"cannot read " + path.string()};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return Error{"cannot read " + path.string()};
    return decodePicture(bytes);
}

namespace {

// A surface over the picture's own bytes (the picture must outlive it).
Result<SurfacePtr> surfaceOf(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) *
                                   static_cast<std::size_t>(picture.height) * 4) {
        return Error{"picture has no pixels"};
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return Error{std::string("cannot make a surface: ") + SDL_GetError()};
    return surface;
}

}  // namespace

Status savePng(const Picture& picture, const std::filesystem::path& path) {
    auto surface = surfaceOf(picture);
    if (!surface) return Error{surface.error()};
    if (IMG_SavePNG(surface->get(), path.string().c_str()) != 0) {
        return Error{std::string("cannot write ") + path.string() + ": " + IMG_GetError()};
    }
    return success();
}

Status saveJpeg(const Picture& picture, const std::filesystem::path& path, int quality) {
    auto surface = surfaceOf(picture);
    if (!surface) return Error{surface.error()};
    if (IMG_SaveJPG(surface->get(), path.string().c_str(), std::clamp(quality, 1, 100)) != 0) {
        return Error{std::string("cannot write ") + path.string() + ": " + IMG_GetError()};
    }
    return success();
}

Picture fitWithin(const Picture& picture, int maxSide) {
    const int longest = std::max(picture.width, picture.height);
    if (maxSide <= 0 || longest <= maxSide) return picture;
    const double scale = static_cast<double>(maxSide) / longest;
    Picture out;
    out.width = std::max(1, static_cast<int>(picture.width * scale));
    out.height = std::max(1, static_cast<int>(picture.height * scale));
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        const int y0 = y * picture.height / out.height;
        const int y1 = std::max(y0 + 1, (y + 1) * picture.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * picture.width / out.width;
            const int x1 = std::max(x0 + 1, (x + 1) * picture.width / out.width);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row =
                    picture.rgba.data() + (static_cast<std::size_t>(sy) * picture.width + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += row[c];
            }
            const std::uint32_t count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            std::uint8_t* to = out.rgba.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
            for (int c = 0; c < 4; ++c) to[c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return out;
}

}  // namespace platform::media
