/*
 * Answers a sprite key with the path the catalogue locates, or an empty string.
 */
#include "platform/render/CatalogueSprites.h"

namespace platform::render {

std::string CatalogueSprites::pathFor(std::string_view key) const {
    auto file = catalogue_.locate(key);
    return file ? file->string() : std::string();
}

}  // namespace platform::render
