#pragma once
// The renderer's picture source backed by a content catalogue: a sprite key
// is the catalogue key of a picture, and its file is where the catalogue
// keeps it. Refused and unknown keys have no file. With a picture folder
// (the picture cache of web pictures), a key that is the full path of a
// file inside that folder is that file: the cache names its pictures so.
// Nothing outside the folder is ever read that way. Main thread only.

#include <filesystem>

#include "platform/content/ContentCatalogue.h"
#include "platform/render/SpriteSource.h"

namespace platform::render {

class CatalogueSprites final : public SpriteSource {
  public:
    explicit CatalogueSprites(const platform::content::ContentCatalogue& catalogue,
                              std::filesystem::path pictureFolder = {})
        : catalogue_(catalogue), pictures_(std::move(pictureFolder)) {}

    std::string pathFor(std::string_view key) const override;

  private:
    const platform::content::ContentCatalogue& catalogue_;
    std::filesystem::path pictures_;
};

}  // namespace platform::render
