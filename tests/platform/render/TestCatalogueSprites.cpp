/*
 * Runs a table of keys through PictureCacheSprites backed by CatalogueSprites and compares the
 * path each key resolves to. OnePicture plays the content catalogue and knows a single key, while
 * real files are written to a temporary folder named after the process and removed at the end. An
 * empty string is the answer for a key that must not be drawn.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/render/CatalogueSprites.h"
#include "platform/render/PictureCacheSprites.h"

namespace {

namespace fs = std::filesystem;

// A catalogue with one picture.
class OnePicture final : public platform::content::ContentCatalogue {
  public:
    explicit OnePicture(fs::path file) : file_(std::move(file)) {}
    platform::Result<const platform::content::ContentEntry*> entry(
        std::string_view) const override {
        return platform::Error{"no entries"};
    }
    platform::Result<fs::path> locate(std::string_view key) const override {
        if (key == "Ui/coin") return file_;
        return platform::Error{"unknown"};
    }
    std::vector<std::string> keysWithLabel(std::string_view) const override { return {}; }
    platform::Result<std::uint64_t> downloadSize(std::string_view) const override { return 0; }

  private:
    fs::path file_;
};

TEST(CatalogueSprites, CatalogueKeysAndFilesOfThePictureCacheOnly) {
    const fs::path root =
        fs::temp_directory_path() / ("ludo-sprites-" + std::to_string(::getpid()));
    fs::create_directories(root / "image");
    fs::create_directories(root / "kyc");
    // secret.png really exists, so its empty results below come from where it lies and not from a
    // missing file.
    for (const fs::path& f :
         {root / "image" / "1700000000000", root / "kyc" / "pan-1.jpg", root / "secret.png"}) {
        std::ofstream(f) << "picture";
    }
    // coin.png is never written, yet its key must resolve: a path from the catalogue is passed on
    // without a check that the file exists.
    OnePicture catalogue(root / "coin.png");
    // As the app chains them: its picture folders in front of the catalogue.
    const platform::render::CatalogueSprites withoutCache(catalogue);
    const platform::render::PictureCacheSprites sprites({root / "image", root / "kyc"},
                                                        withoutCache);
    // Paths are compared as text, and the case that goes through ".." must come back in this
    // canonical form.
    const std::string cached = fs::weakly_canonical(root / "image" / "1700000000000").string();
    struct Case {
        std::string key;
        std::string path;
    };
    const Case cases[] = {
        {"Ui/coin", (root / "coin.png").string()},
        {"Ui/none", ""},
        {cached, cached},
        {(root / "kyc" / "pan-1.jpg").string(), (root / "kyc" / "pan-1.jpg").string()},
        {(root / "kyc" / ".." / "image" / "1700000000000").string(), cached},
        {(root / "image" / "missing").string(), ""},
        {(root / "secret.png").string(), ""},                   // beside the cache
        {(root / "image" / ".." / "secret.png").string(), ""},  // out of it
        {"/etc/passwd", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sprites.pathFor(c.key), c.path) << c.key;
    EXPECT_EQ(withoutCache.pathFor(cached), "") << "no cache folder: catalogue keys only";
    fs::remove_all(root);
}

}  // namespace
