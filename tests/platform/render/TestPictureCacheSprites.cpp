// The renderer finds the app's own pictures (the picture cache) by their
// full paths, and nothing outside that folder.

#include "platform/render/PictureCacheSprites.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace platform::render {
namespace {

class FixedSprites final : public SpriteSource {
  public:
    std::string pathFor(std::string_view key) const override {
        return "catalogue:" + std::string(key);
    }
};

TEST(PictureCacheSprites, FilesOfTheFolderByPathOthersFromTheCatalogue) {
    const auto root =
        std::filesystem::temp_directory_path() / ("picture-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "image");
    std::ofstream(root / "image" / "123") << "png";
    std::ofstream(root / "secret") << "not a picture of the cache";
    FixedSprites catalogue;
    const PictureCacheSprites sprites({root / "image"}, catalogue);
    // Paths come back resolved, and the temp folder may itself be reached through a link, so the
    // expected path is resolved the same way.
    const auto inside = std::filesystem::weakly_canonical(root / "image" / "123").string();
    EXPECT_EQ(sprites.pathFor((root / "image" / "123").string()), inside);
    EXPECT_EQ(sprites.pathFor((root / "image" / ".." / "image" / "123").string()), inside);
    // This file exists, so the empty answer comes from where it lies, not from its absence as in
    // the next check.
    EXPECT_EQ(sprites.pathFor((root / "image" / ".." / "secret").string()), "");
    EXPECT_EQ(sprites.pathFor((root / "image" / "missing").string()), "");
    EXPECT_EQ(sprites.pathFor("/etc/passwd"), "");
    // A relative key is no file path here and goes to the catalogue unchanged.
    EXPECT_EQ(sprites.pathFor("Avtar/3"), "catalogue:Avtar/3");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace platform::render
