#pragma once
// The renderer's picture source for pictures the app keeps itself (the web
// pictures and chosen photos of the picture cache, PictureLoader; the KYC
// photos shown): a key that is the full path of a file directly inside one
// of `folders` is that file; every other key goes to `next` (the content
// catalogue). Full paths that leave the folders (other folders, "..", links
// out of them) are never files here. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/SpriteSource.h"

namespace platform::render {

class PictureCacheSprites final : public SpriteSource {
  public:
    // Folders that do not resolve are left out.
    PictureCacheSprites(const std::vector<std::filesystem::path>& folders,
                        const SpriteSource& next);

    std::string pathFor(std::string_view key) const override;

  private:
    std::vector<std::filesystem::path> folders_;
    const SpriteSource& next_;
};

}  // namespace platform::render
