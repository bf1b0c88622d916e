#pragma once
// The renderer's pictures with the downloaded ones: the picture cache keys a
// web picture by the path of its file in the cache folder, which no content
// catalogue knows. A key that is the path of a regular file directly inside
// that folder (links resolved) is its own file; every other key goes to the
// next source. So a profile photo or a promotion picture shows, and no key
// reaches a file elsewhere. Main thread only; `next` must outlive it.

#include <filesystem>

#include "platform/render/SpriteSource.h"

namespace platform::render {

class DownloadedSprites final : public SpriteSource {
  public:
    DownloadedSprites(std::filesystem::path folder, const SpriteSource& next);
    std::string pathFor(std::string_view key) const override;

  private:
    std::filesystem::path folder_;  // canonical
    const SpriteSource& next_;
};

}  // namespace platform::render
