/*
 * Maps a sprite key to a file below the source's folder and gives its path only when a regular
 * file is there. Absolute keys and keys with a backslash, a null character or a ".." segment are
 * refused first.
 */
#include <filesystem>
#include <system_error>

#include "platform/render/SpriteSource.h"

namespace platform::render {

namespace {

bool safeRelative(std::string_view key) {
    if (key.empty() || key.front() == '/') return false;
    if (key.find('\\') != std::string_view::npos) return false;
    if (key.find('\0') != std::string_view::npos) return false;
    // Any ".." segment (the key is split on '/').
    std::size_t start = 0;
    // The <= lets an empty segment after a trailing slash be looked at too; start then passes the
    // size and the loop ends.
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('/', start), key.size());
        if (key.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string FolderSpriteSource::pathFor(std::string_view key) const {
    if (!safeRelative(key)) return {};
    constexpr std::string_view kRoot = "Content/";
    std::string relative;
    // "Content/a/b.ogg" keeps its extension as "a/b.ogg", "star" becomes
    // "Texture/Default/star.png" and "ui/star" becomes "Texture/ui/star.png".
    if (key.starts_with(kRoot)) {
        relative = key.substr(kRoot.size());
    } else if (key.find('/') == std::string_view::npos) {
        relative = "Texture/Default/" + std::string(key) + ".png";
    } else {
        relative = "Texture/" + std::string(key) + ".png";
    }
    std::filesystem::path path = std::filesystem::path(folder_) / relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    return path.string();
}

}  // namespace platform::render
