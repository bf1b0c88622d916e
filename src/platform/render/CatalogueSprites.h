#pragma once
// The renderer's picture source backed by a content catalogue: a sprite key
// is the catalogue key of a picture, and its file is where the catalogue
// keeps it. Refused and unknown keys have no file (the picture cache's
// files come through PictureCacheSprites in front of it). Main thread only.

#include "platform/content/ContentCatalogue.h"
#include "platform/render/SpriteSource.h"

namespace platform::render {

class CatalogueSprites final : public SpriteSource {
  public:
    explicit CatalogueSprites(const platform::content::ContentCatalogue& catalogue)
        : catalogue_(catalogue) {}

    std::string pathFor(std::string_view key) const override;

  private:
    const platform::content::ContentCatalogue& catalogue_;
};

}  // namespace platform::render
