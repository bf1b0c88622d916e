/*
 * Serves parsed layouts from a map keyed by path, parsing on a miss and storing only successes.
 */
#include "platform/ui/LayoutCache.h"

#include "platform/ui/LayoutLoader.h"

namespace platform::ui {

Result<LayoutCache::Document> LayoutCache::document(const std::filesystem::path& file) {
    // Paths compare lexically: "a/./b.json" and "a/b.json" are two entries.
    if (auto kept = documents_.find(file); kept != documents_.end()) return kept->second;
    auto parsed = LayoutLoader::parseFile(file);
    if (!parsed) return Error{parsed.error()};
    Document doc = std::make_shared<const nlohmann::json>(std::move(parsed).value());
    documents_.emplace(file, doc);
    return doc;
}

}  // namespace platform::ui
