/*
 * Chooses the root folder from the caller's path or the environment, brings it to one normal form
 * and creates it. `open` is the way to get a `DataFolder`, so its root existed when it was made;
 * `folder` then creates sub-folders below that root. Both go through `createFolder` and hand its
 * error on.
 */
#include "platform/store/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

// Added to the environment's data home; a folder named by the caller is used as it is.
constexpr const char* kAppFolder = "ludo-tavolin";

// The XDG data home: $XDG_DATA_HOME when it is an absolute path (relative
// values are to be ignored), else ~/.local/share.
Result<std::filesystem::path> dataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return Error{"no data folder: neither XDG_DATA_HOME nor HOME is set"};
}

// Creates `folder` (mode 0700) and any missing parents.
Status createFolder(const std::filesystem::path& folder) {
    // Errors from the library calls are not looked at, since the `mkdir` and the last check decide
    // the result. Parents get the default mode, and a folder that is already there keeps its own.
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return success();
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), error);
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Error{"cannot create " + folder.string() + ": " + std::strerror(errno)};
    }
    // EEXIST also comes up when a plain file has this name, so the kind is checked again.
    if (!std::filesystem::is_directory(folder, error)) {
        return Error{folder.string() + " is not a folder"};
    }
    return success();
}

}  // namespace

Result<DataFolder> DataFolder::open(std::optional<std::filesystem::path> override) {
    std::filesystem::path root;
    if (override && !override->empty()) {
        std::error_code error;
        // A relative path is fixed against the working directory now, so a later change of
        // directory does not move the data.
        root = std::filesystem::absolute(*override, error);
        if (error) return Error{"invalid data folder " + override->string()};
    } else {
        auto home = dataHome();
        if (!home.ok()) return Error{home.error()};
        root = *home / kAppFolder;
    }
    root = root.lexically_normal();
    // "/x/./app/" is normalised to "/x/app/" and becomes "/x/app" here. With the slash left on,
    // the parent path would be "/x/app" itself, and `createFolder` would make it with the default
    // mode before its `mkdir`. The root "/" has no relative path and stays.
    if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();  // "a/b/"
    if (auto created = createFolder(root); !created.ok()) return Error{created.error()};
    return DataFolder(root);
}

Result<std::filesystem::path> DataFolder::folder(const std::filesystem::path& name) const {
    // Only folders below the root: no absolute names and no "..".
    if (name.empty() || name.is_absolute()) return Error{"invalid folder name " + name.string()};
    // Compared part by part, so a name such as "a..b" is still allowed.
    for (const auto& part : name) {
        if (part == "..") return Error{"invalid folder name " + name.string()};
    }
    const std::filesystem::path path = (root_ / name).lexically_normal();
    if (auto created = createFolder(path); !created.ok()) return Error{created.error()};
    return path;
}

}  // namespace platform
