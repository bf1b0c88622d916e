#pragma once
// Files served from a folder ("upload/…", the content catalogue): a request
// path is accepted only as plain name segments (letters, digits, ".", "_",
// "-"; none starting with "."), and the file it names must lie inside the
// folder after every link is resolved, so nothing outside is ever read.
// Any thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server::web {

struct ServedFile {
    std::string content;
    std::string contentType;
};

// Nothing when the path is refused, names no regular file inside `root`,
// or the file is larger than `maxBytes`.
std::optional<ServedFile> readServedFile(const std::filesystem::path& root,
                                         std::string_view relativePath, std::size_t maxBytes);

// True when `relativePath` is made of plain name segments only.
bool plainRelativePath(std::string_view relativePath);

}  // namespace server::web
