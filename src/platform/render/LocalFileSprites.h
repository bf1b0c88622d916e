#pragma once
// A picture source for pictures the app keeps in files of its own (the
// downloaded pictures, the KYC photos): a sprite key that is the absolute
// path of a file lying directly in one of the given folders is that file;
// every other key goes to the source behind. A path that leads elsewhere
// (through "..", a link, a sub-folder) is not a file of these folders.
// Main thread only.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/SpriteSource.h"

namespace platform::render {

class LocalFileSprites final : public SpriteSource {
  public:
    LocalFileSprites(const SpriteSource& behind, std::vector<std::filesystem::path> folders);

    std::string pathFor(std::string_view key) const override;

  private:
    const SpriteSource& behind_;
    std::vector<std::filesystem::path> folders_;  // canonical
};

}  // namespace platform::render
