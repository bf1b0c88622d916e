// The app's own picture files as sprites: only a file lying directly in one
// of the given folders is taken; every relative key is the catalogue's.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/LocalFileSprites.h"

namespace platform::render {
namespace {

// The prefix tells a key passed on to the catalogue from a refused one, which gives an empty path.
struct Behind final : SpriteSource {
    std::string pathFor(std::string_view key) const override {
        return "catalogue:" + std::string(key);
    }
};

TEST(LocalFileSprites, OnlyFilesDirectlyInTheFoldersAreTaken) {
    const auto root = std::filesystem::temp_directory_path() / "ludo-local-sprites";
    // The folder name is fixed, and create_symlink throws if a link from a broken-off run is still
    // there.
    std::filesystem::remove_all(root);
    for (const char* folder : {"image", "kyc", "image/sub", "other"})
        std::filesystem::create_directories(root / folder);
    for (const char* file : {"image/1", "kyc/pan-1.jpg", "image/sub/2", "other/3"})
        std::ofstream(root / file) << "picture";
    // The link lies in an allowed folder but leads to a file outside, so it must be refused.
    std::filesystem::create_symlink(root / "other" / "3", root / "image" / "link");

    const Behind behind;
    const LocalFileSprites sprites(behind, {root / "image", root / "kyc"});
    const std::string r = root.string();
    // Paths are judged after ".." is resolved: kyc/../image/1 is taken as image/1, while
    // image/../other/3 is refused despite its allowed beginning. An empty key counts as relative
    // and goes to the catalogue.
    const std::pair<std::string, std::string> cases[] = {
        {r + "/image/1", r + "/image/1"},
        {r + "/kyc/pan-1.jpg", r + "/kyc/pan-1.jpg"},
        {r + "/kyc/../image/1", r + "/image/1"},
        {r + "/image/sub/2", ""},
        {r + "/other/3", ""},
        {r + "/image/../other/3", ""},
        {r + "/image/link", ""},
        {r + "/image/missing", ""},
        {r + "/image", ""},
        {"Ui/button-back", "catalogue:Ui/button-back"},
        {"", "catalogue:"},
    };
    for (const auto& [key, file] : cases) EXPECT_EQ(sprites.pathFor(key), file) << key;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace platform::render
