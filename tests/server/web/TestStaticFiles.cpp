#include <gtest/gtest.h>

#include <fstream>

#include "server/common/SecureRandom.h"
#include "server/web/StaticFiles.h"

namespace server::web {
namespace {

class StaticFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        top_ = std::filesystem::temp_directory_path() / ("ludo-files-" + randomHex(6));
        root_ = top_ / "upload";
        std::filesystem::create_directories(root_ / "image");
        write(root_ / "image" / "a.png", "PNGDATA");
        write(top_ / "secret.txt", "outside");
        std::filesystem::create_symlink(top_ / "secret.txt", root_ / "image" / "link.png");
    }
    void TearDown() override { std::filesystem::remove_all(top_); }
    static void write(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path top_;
    std::filesystem::path root_;
};

TEST_F(StaticFilesTest, ServesFilesInsideTheFolder) {
    const auto file = readServedFile(root_, "image/a.png", 1024);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->content, "PNGDATA");
    EXPECT_EQ(file->contentType, "image/png");
}

TEST_F(StaticFilesTest, RefusesEveryWayOut) {
    for (const char* path :
         {"../secret.txt", "image/../../secret.txt", "/etc/passwd", "image//a.png", ".hidden",
          "image/.", "image/..", "image\\..\\..\\secret.txt", "image/a.png\n", "%2e%2e/secret.txt",
          "image/link.png", "image", "image/missing.png", ""}) {
        EXPECT_FALSE(readServedFile(root_, path, 1024)) << path;
    }
    EXPECT_FALSE(readServedFile(root_, "image/a.png", 3)) << "over the size limit";
}

}  // namespace
}  // namespace server::web
