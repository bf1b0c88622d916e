/*
 * Answers content lookups from an index held in memory, read out of one local folder by `open`.
 * `locate` and `downloadSize` both go through `entry`, so a refused or unknown key gives the same
 * error from each of them.
 */
#include "platform/content/BuiltInCatalogue.h"

#include <system_error>

#include "platform/content/ContentKey.h"

namespace platform::content {

Result<BuiltInCatalogue> BuiltInCatalogue::open(const std::filesystem::path& folder) {
    auto index = ContentIndex::load(folder / "index.json");
    if (!index) return Error{index.error()};
    return BuiltInCatalogue(folder, std::move(*index));
}

Result<const ContentEntry*> BuiltInCatalogue::entry(std::string_view key) const {
    if (auto ok = checkKey(key); !ok) return Error{ok.error()};
    const ContentEntry* found = index_.find(key);
    if (found == nullptr) return Error{"no content for key \"" + std::string(key) + "\""};
    return found;
}

Result<std::filesystem::path> BuiltInCatalogue::locate(std::string_view key) const {
    auto found = entry(key);
    if (!found) return Error{found.error()};
    // The index let only plain relative file names in, so the join stays inside the folder.
    // Whether the file exists is not checked here.
    return folder_ / (*found)->file;
}

std::vector<std::string> BuiltInCatalogue::keysWithLabel(std::string_view label) const {
    return index_.keysWithLabel(label);
}

Result<std::uint64_t> BuiltInCatalogue::downloadSize(std::string_view key) const {
    auto found = entry(key);
    if (!found) return Error{found.error()};
    // The lookup above still matters: an unknown key is an error, not 0 bytes.
    return std::uint64_t{0};
}

namespace {

std::filesystem::path installedFolder() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // Goes up twice: a program at /usr/bin/x gives /usr, then /usr/share/ludo-tavolin/content.
    return program.parent_path().parent_path() / "share" / "ludo-tavolin" / "content";
}

}  // namespace

std::filesystem::path builtInContentFolder() {
    std::error_code error;
    auto installed = installedFolder();
    if (!installed.empty() && std::filesystem::exists(installed / "index.json", error)) {
        return installed;
    }
    return LUDO_CONTENT_DIR;
}

}  // namespace platform::content
