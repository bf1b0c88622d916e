#include "platform/media/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/PictureBytes.h"

namespace platform::media {
namespace {

using testpictures::encode;
using testpictures::Format;

TEST(Picture, PngRoundTripKeepsEveryPixelAndAlpha) {
    const Picture original = testpictures::pattern(5, 3);
    const auto path = std::filesystem::temp_directory_path() /
                      ("round-trip-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(savePng(original, path).ok());
    const auto loaded = loadPicture(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(*loaded, original);
    EXPECT_EQ(textureCopyReadable(*loaded), original);
}

TEST(Picture, JpegDecodesToRgbaOfTheSameSize) {
    const auto decoded = decodePicture(encode(testpictures::pattern(8, 6), Format::Jpeg));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width, 8);
    EXPECT_EQ(decoded->height, 6);
    ASSERT_EQ(decoded->rgba.size(), 8u * 6u * 4u);
    EXPECT_EQ(decoded->rgba[3], 255);            // JPEG has no alpha
    const std::size_t inside = (2 * 8 + 3) * 4;  // (3, 2), away from the half-transparent column
    EXPECT_NEAR(decoded->rgba[inside + 2], 200, 24);  // blue survives the lossy codec
}

TEST(Picture, AnythingButAWholePngOrJpegIsAnError) {
    const std::string png = encode(testpictures::pattern(4, 4), Format::Png);
    for (const std::string& bytes :
         {std::string(), std::string("GIF89a...."), std::string("<html>not found</html>"),
          png.substr(0, 40), std::string("\xff\xd8\xff\xe0garbage", 11)}) {
        EXPECT_FALSE(decodePicture(bytes).ok()) << bytes.size();
    }
}

TEST(Picture, SavingAPictureWithoutPixelsFails) {
    Picture broken;
    broken.width = 2;
    broken.height = 2;
    EXPECT_FALSE(savePng(broken, std::filesystem::temp_directory_path() / "never.png").ok());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "never.png"));
}

}  // namespace
}  // namespace platform::media
