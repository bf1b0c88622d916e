#pragma once
// The renderer's picture source for pictures the app keeps itself (the web
// pictures and chosen photos of the picture cache, PictureLoader): a key
// that is the full path of a file directly inside `folder` is that file;
// every other key goes to `next` (the content catalogue). Keys that leave
// the folder (other folders, "..", links out of it) are never files here.
// Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/render/SpriteSource.h"

namespace platform::render {

class PictureCacheSprites final : public SpriteSource {
  public:
    PictureCacheSprites(std::filesystem::path folder, const SpriteSource& next)
        : folder_(canonical(folder)), next_(next) {}

    std::string pathFor(std::string_view key) const override {
        const std::filesystem::path file(key);
        if (!folder_.empty() && file.is_absolute()) {
            const std::filesystem::path real = canonical(file);
            std::error_code error;
            if (!real.empty() && real.parent_path() == folder_ &&
                std::filesystem::is_regular_file(real, error))
                return real.string();
            return {};
        }
        return next_.pathFor(key);
    }

  private:
    static std::filesystem::path canonical(const std::filesystem::path& path) {
        std::error_code error;
        auto real = std::filesystem::weakly_canonical(path, error);
        return error ? std::filesystem::path() : real;
    }

    std::filesystem::path folder_;
    const SpriteSource& next_;
};

}  // namespace platform::render
