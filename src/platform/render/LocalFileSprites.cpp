/*
 * Resolves an absolute path key to a real file whose parent is one of the canonical folders, and
 * hands other keys to the source behind, which must outlive this object.
 */
#include "platform/render/LocalFileSprites.h"

#include <system_error>

namespace platform::render {

LocalFileSprites::LocalFileSprites(const SpriteSource& behind,
                                   std::vector<std::filesystem::path> folders)
    : behind_(behind) {
    for (const auto& folder : folders) {
        std::error_code error;
        auto canonical = std::filesystem::weakly_canonical(folder, error);
        if (!error) folders_.push_back(std::move(canonical));
    }
}

std::string LocalFileSprites::pathFor(std::string_view key) const {
    if (key.empty() || key.front() != '/' || key.find('\0') != std::string_view::npos)
        return behind_.pathFor(key);
    std::error_code error;
    // Links and ".." are resolved before the parent is compared. A missing file fails here and
    // gives an empty path, without asking behind_.
    const auto file = std::filesystem::canonical(std::filesystem::path(key), error);
    if (error || !std::filesystem::is_regular_file(file, error)) return {};
    for (const auto& folder : folders_)
        if (file.parent_path() == folder) return file.string();
    return {};
}

}  // namespace platform::render
