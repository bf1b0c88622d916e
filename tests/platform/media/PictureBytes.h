/*
 * Makes a predictable picture in memory and turns it into encoded bytes by saving it to a
 * temporary file and reading that back. Tests pass pattern() to encode() and hand the resulting
 * string to the decoder they check.
 */
#pragma once
// Pictures for tests: a small RGBA pattern, and its PNG and JPEG bytes
// written through SDL_image (so no binary fixtures are needed).

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/media/Picture.h"

namespace testpictures {

inline platform::media::Picture pattern(int width, int height) {
    platform::media::Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast wraps past 255: x = 7 gives 280, stored as 24. Only the column x = 0 is
            // half transparent.
            picture.rgba.push_back(static_cast<std::uint8_t>(40 * x));
            picture.rgba.push_back(static_cast<std::uint8_t>(60 * y));
            picture.rgba.push_back(200);
            picture.rgba.push_back(x == 0 ? 128 : 255);
        }
    }
    return picture;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

enum class Format { Png, Jpeg };

inline std::string encode(const platform::media::Picture& picture, Format format) {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("picture-" + std::to_string(::getpid()) + (format == Format::Png ? ".png" : ".jpg"));
    // The surface borrows the pixels without copying them, so the picture must outlive it. A row
    // takes width * 4 bytes, with no padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (format == Format::Png) {
        IMG_SavePNG(surface, path.c_str());
    } else {
        IMG_SaveJPG(surface, path.c_str(), 95);
    }
    SDL_FreeSurface(surface);
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace testpictures
