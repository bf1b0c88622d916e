/*
 * Serves keys that name files directly in one folder and passes the rest to the next source.
 */
#include "platform/render/DownloadedSprites.h"

#include <system_error>

namespace platform::render {

DownloadedSprites::DownloadedSprites(std::filesystem::path folder, const SpriteSource& next)
    : next_(next) {
    std::error_code error;
    folder_ = std::filesystem::weakly_canonical(folder, error);
    // An empty folder_ turns the folder check off, so every key goes to next_.
    if (error) folder_.clear();
}

std::string DownloadedSprites::pathFor(std::string_view key) const {
    const std::filesystem::path path(key);
    if (!folder_.empty() && path.is_absolute()) {
        std::error_code error;
        const std::filesystem::path file = std::filesystem::canonical(path, error);
        // Links and ".." are already resolved here, so comparing the parent folder is enough.
        if (!error && file.parent_path() == folder_ &&
            std::filesystem::is_regular_file(file, error)) {
            return file.string();
        }
    }
    return next_.pathFor(key);
}

}  // namespace platform::render
