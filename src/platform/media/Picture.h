#pragma once
// A decoded picture in memory: width, height and RGBA bytes (8 bits per
// channel, rows top to bottom, no padding), always readable by the CPU.
//
// Decoding (PNG, JPEG), encoding (PNG, JPEG) and scaling go through
// SDL_image and SDL surfaces only; no video subsystem is needed. Not a texture: the renderer
// makes its own from files. Any thread (each call works on its own data).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::media {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool operator==(const Picture&) const = default;
};

// The largest side accepted; a bigger header is a broken or hostile file.
inline constexpr int kMaxPictureSide = 16384;

// A PNG or JPEG file's bytes; an error for anything else or a broken file
// (or one whose sides pass kMaxPictureSide).
Result<Picture> decodePicture(std::string_view bytes);
// The picture in the file at `path` (PNG or JPEG).
Result<Picture> loadPicture(const std::filesystem::path& path);
// Writes `picture` as a PNG file at `path`, replacing what is there.
Status savePng(const Picture& picture, const std::filesystem::path& path);
// The picture as a JPEG file's bytes (`quality` 1 to 100); transparency is
// laid over white.
Result<std::string> encodeJpeg(const Picture& picture, int quality = 85);
// The picture shrunk (never grown) so that neither side passes `maxSide`,
// keeping its shape; linear filtering.
Result<Picture> scaledToFit(const Picture& picture, int maxSide);
// A readable copy of the same size: pictures are always readable here, so
// this is a plain copy (callers make one before encoding a picture).
inline Picture textureCopyReadable(const Picture& picture) {
    return picture;
}

}  // namespace platform::media
