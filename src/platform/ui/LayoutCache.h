#pragma once
// Layout files kept parsed for a screen that is built again and again (a
// board for every game): the first `document(file)` reads and parses the
// file, later calls hand out the same document. Documents are shared
// read-only, so no caller can change what another one builds from. Files
// are taken to stay as they are while the cache lives; one that cannot be
// read or parsed is not kept, and is tried again on the next call. Building
// nodes from a document is LayoutLoader's job. Main thread only.

#include <filesystem>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace platform::ui {

class LayoutCache {
  public:
    using Document = std::shared_ptr<const nlohmann::json>;

    // The parsed layout of `file`, or why it cannot be read (the same
    // texts as LayoutLoader::loadFile gives).
    Result<Document> document(const std::filesystem::path& file);
    // Documents kept.
    std::size_t size() const { return documents_.size(); }

  private:
    std::map<std::filesystem::path, Document> documents_;
};

}  // namespace platform::ui
