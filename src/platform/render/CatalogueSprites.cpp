#include "platform/render/CatalogueSprites.h"

namespace platform::render {

std::string CatalogueSprites::pathFor(std::string_view key) const {
    if (!pictures_.empty() && !key.empty() && key.front() == '/') {
        std::error_code error;
        const auto folder = std::filesystem::weakly_canonical(pictures_, error);
        const auto file = std::filesystem::weakly_canonical(std::filesystem::path(key), error);
        if (error || file.parent_path() != folder) return {};
        return std::filesystem::is_regular_file(file, error) ? file.string() : std::string();
    }
    auto file = catalogue_.locate(key);
    return file ? file->string() : std::string();
}

}  // namespace platform::render
