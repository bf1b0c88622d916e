#include "platform/render/CatalogueSprites.h"

namespace platform::render {

std::string CatalogueSprites::pathFor(std::string_view key) const {
    if (!pictures_.empty() && !key.empty() && key.front() == '/') {
        std::error_code error;
        const auto file = std::filesystem::weakly_canonical(std::filesystem::path(key), error);
        if (error || !std::filesystem::is_regular_file(file, error)) return {};
        for (const auto& pictures : pictures_) {
            const auto folder = std::filesystem::weakly_canonical(pictures, error);
            if (!error && file.parent_path() == folder) return file.string();
        }
        return {};
    }
    auto file = catalogue_.locate(key);
    return file ? file->string() : std::string();
}

}  // namespace platform::render
