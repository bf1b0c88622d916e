/*
 * Turns a request path into file bytes and a content type, or into nothing. The text of the path
 * is checked first, then the resolved location, then type and size, and only then is the file
 * read. The two checks complement each other: the first sees only the text, the second what links
 * on disk make of it.
 */
#include "server/web/StaticFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace server::web {

namespace {

bool plainSegment(std::string_view segment) {
    // Refusing a leading dot rules out "." and ".." as well as hidden names.
    if (segment.empty() || segment.size() > 200 || segment.front() == '.') return false;
    for (const char ch : segment) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

std::string contentTypeOf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".svg") return "image/svg+xml";
    return "application/octet-stream";
}

}  // namespace

bool plainRelativePath(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.size() > 1000) return false;
    std::size_t at = 0;
    int segments = 0;
    // The bound is inclusive so that a trailing slash counts: for "a/" the second round starts at
    // 2, the length, finds an empty segment and refuses the path.
    while (at <= relativePath.size()) {
        const std::size_t end = std::min(relativePath.find('/', at), relativePath.size());
        if (!plainSegment(relativePath.substr(at, end - at)) || ++segments > 16) return false;
        at = end + 1;
    }
    return true;
}

std::optional<ServedFile> readServedFile(const std::filesystem::path& root,
                                         std::string_view relativePath, std::size_t maxBytes) {
    if (root.empty() || !plainRelativePath(relativePath)) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::canonical(root, ec);
    if (ec) return std::nullopt;
    const std::filesystem::path file = std::filesystem::canonical(base / relativePath, ec);
    if (ec) return std::nullopt;
    // Links inside the folder may point anywhere; only what resolves inside counts.
    const auto [rootEnd, fileAt] =
        std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    // The comparison goes by whole path components, so a base "/srv/up" does not match
    // "/srv/upload/a.png". Reaching the end of `file` too means the path resolved to the folder
    // itself.
    if (rootEnd != base.end() || fileAt == file.end()) return std::nullopt;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    ServedFile served;
    served.content.resize(static_cast<std::size_t>(size));
    in.read(served.content.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives a short read and is refused, not served
    // with zero padding.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    served.contentType = contentTypeOf(file);
    return served;
}

}  // namespace server::web
