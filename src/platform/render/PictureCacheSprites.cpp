/*
 * Resolves absolute path keys against a fixed set of folders and passes other keys to the next
 * source, which must outlive this object.
 */
#include "platform/render/PictureCacheSprites.h"

#include <algorithm>
#include <system_error>

namespace platform::render {

namespace {

// The path with links and ".." resolved; empty when that fails.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    auto real = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path() : real;
}

}  // namespace

PictureCacheSprites::PictureCacheSprites(const std::vector<std::filesystem::path>& folders,
                                         const SpriteSource& next)
    : next_(next) {
    for (const std::filesystem::path& folder : folders) {
        if (folder.empty()) continue;
        if (std::filesystem::path real = resolved(folder); !real.empty())
            folders_.push_back(std::move(real));
    }
}

std::string PictureCacheSprites::pathFor(std::string_view key) const {
    const std::filesystem::path file(key);
    // With no usable folder even an absolute key goes to next_; with one, a failed lookup ends in
    // an empty path instead.
    if (folders_.empty() || !file.is_absolute()) return next_.pathFor(key);
    const std::filesystem::path real = resolved(file);
    std::error_code error;
    // Resolving also succeeds for a path that does not exist, so the file itself has to be
    // checked.
    if (real.empty() || !std::filesystem::is_regular_file(real, error)) return {};
    const bool inside = std::any_of(folders_.begin(), folders_.end(), [&](const auto& folder) {
        // Equality admits direct children only: with folder /a, /a/x.png matches and /a/b/x.png
        // does not.
        return real.parent_path() == folder;
    });
    return inside ? real.string() : std::string();
}

}  // namespace platform::render
