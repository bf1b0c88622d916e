#pragma once
// What a content catalogue answers: the local file of a key, the keys that
// carry a label, and how many bytes a key still needs to download. The
// built-in catalogue (files shipped with the program) and the remote
// catalogue (downloaded and cached on disk) both implement it; the content
// controller of the app asks them in turn. Main thread only.
//
// Every key is checked with `checkKey` first: a refused key is an error, never
// a path.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentIndex.h"
#include "platform/core/Result.h"

namespace platform::content {

class ContentCatalogue {
  public:
    virtual ~ContentCatalogue() = default;

    // The entry named by `key`, or an error for a refused or unknown key.
    virtual Result<const ContentEntry*> entry(std::string_view key) const = 0;
    // The file holding `key`'s content, when it is on disk (for a remote
    // catalogue: downloaded and complete).
    virtual Result<std::filesystem::path> locate(std::string_view key) const = 0;
    // Canonical keys of the entries carrying `label`, in index order.
    virtual std::vector<std::string> keysWithLabel(std::string_view label) const = 0;
    // Bytes still to download for `key` and its dependencies; 0 when all are
    // on disk. An error for a refused or unknown key.
    virtual Result<std::uint64_t> downloadSize(std::string_view key) const = 0;
};

}  // namespace platform::content
