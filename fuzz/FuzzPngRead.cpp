// Arbitrary bytes as a picture file read by the PNG reader, at the level
// the first byte picks. Nothing may crash or leak; a picture read must have
// the size of its level.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/Downscale.h"
#include "platform/render/PngReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz-png-" + std::to_string(::getpid()) + ".png";
    if (size == 0) return 0;
    const int level = data[0] % (platform::render::kMaxDownscaleLevel + 1);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    const auto read = platform::render::readPng(path, [level](int, int) { return level; });
    if (read.status == platform::render::PngRead::Status::Done) {
        if (!read.surface ||
            read.surface->w != platform::render::downscaledSide(read.width, level) ||
            read.surface->h != platform::render::downscaledSide(read.height, level))
            std::abort();
    }
    return 0;
}
