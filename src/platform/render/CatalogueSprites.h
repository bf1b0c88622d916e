#pragma once
// The renderer's picture source backed by a content catalogue: a sprite key
// is the catalogue key of a picture, and its file is where the catalogue
// keeps it. Refused and unknown keys have no file. With picture folders
// (the picture cache of web pictures, the KYC photos shown), a key that is
// the full path of a file directly inside one of them is that file: they
// name their pictures so. Nothing outside them is ever read that way. Main
// thread only.

#include <filesystem>
#include <vector>

#include "platform/content/ContentCatalogue.h"
#include "platform/render/SpriteSource.h"

namespace platform::render {

class CatalogueSprites final : public SpriteSource {
  public:
    explicit CatalogueSprites(const platform::content::ContentCatalogue& catalogue,
                              std::vector<std::filesystem::path> pictureFolders = {})
        : catalogue_(catalogue), pictures_(std::move(pictureFolders)) {}

    std::string pathFor(std::string_view key) const override;

  private:
    const platform::content::ContentCatalogue& catalogue_;
    std::vector<std::filesystem::path> pictures_;
};

}  // namespace platform::render
