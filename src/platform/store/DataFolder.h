#pragma once
// The per-app data folder: preferences, credentials, the picture cache and
// downloaded content live below it.
//
// It is the folder named by the caller (a setting or --data-dir) when given,
// else "$XDG_DATA_HOME/ludo-tavolin", else "~/.local/share/ludo-tavolin".

#include <filesystem>
#include <optional>

#include "platform/core/Result.h"

namespace platform {

class DataFolder {
  public:
    // Resolves and creates the folder (mode 0700).
    static Result<DataFolder> open(std::optional<std::filesystem::path> override = std::nullopt);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path preferencesFile() const { return root_ / "preferences.sqlite"; }
    std::filesystem::path credentialsFolder() const { return root_ / "credentials"; }
    // A sub-folder, created on demand ("image", "content", ...).
    Result<std::filesystem::path> folder(const std::filesystem::path& name) const;

  private:
    explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}
    std::filesystem::path root_;
};

}  // namespace platform
