/*
 * Checks decoding, saving, JPEG encoding and scaling of RGBA pictures, using generated patterns
 * instead of stored images. PNG is lossless, so its results are compared exactly, while JPEG
 * results are compared by size and within a tolerance. Input that cannot be handled has to come
 * back as an error result.
 */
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
    // This pixel had alpha 128 in the pattern.
    EXPECT_EQ(decoded->rgba[3], 255);            // JPEG has no alpha
    // Row 2, column 3 of a picture 8 wide is pixel 19, so its bytes start at 76 and blue is byte
    // 78.
    const std::size_t inside = (2 * 8 + 3) * 4;  // (3, 2), away from the half-transparent column
    EXPECT_NEAR(decoded->rgba[inside + 2], 200, 24);  // blue survives the lossy codec
}

TEST(Picture, AnythingButAWholePngOrJpegIsAnError) {
    const std::string png = encode(testpictures::pattern(4, 4), Format::Png);
    // The cut PNG still has a valid signature, and the last entry starts with JPEG marker bytes,
    // so recognising the first bytes is not enough to pass.
    for (const std::string& bytes :
         {std::string(), std::string("GIF89a...."), std::string("<html>not found</html>"),
          png.substr(0, 40), std::string("\xff\xd8\xff\xe0garbage", 11)}) {
        EXPECT_FALSE(decodePicture(bytes).ok()) << bytes.size();
    }
}

TEST(Picture, SavingAPictureWithoutPixelsFails) {
    // The size promises 2 * 2 * 4 = 16 bytes, but rgba is empty; the save must fail without
    // leaving a file.
    Picture broken;
    broken.width = 2;
    broken.height = 2;
    EXPECT_FALSE(savePng(broken, std::filesystem::temp_directory_path() / "never.png").ok());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "never.png"));
}

TEST(Picture, EncodesJpegOverWhiteAndShrinksWithoutGrowing) {
    // All zeros is black with alpha 0: blended over white it comes out near 255, while merely
    // dropping the alpha would give 0.
    Picture clear{4, 2, std::vector<std::uint8_t>(4u * 2u * 4u, 0)};  // fully transparent
    const auto jpeg = encodeJpeg(clear);
    ASSERT_TRUE(jpeg) << jpeg.error();
    const auto back = decodePicture(*jpeg);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->width, 4);
    EXPECT_GT(back->rgba[0], 240) << "transparency became black, not white";
    EXPECT_FALSE(encodeJpeg(Picture{}));

    const Picture wide = testpictures::pattern(300, 100);
    const auto small = scaledToFit(wide, 60);
    ASSERT_TRUE(small) << small.error();
    // The longer side sets the factor: 300 to 60 is a fifth, so 100 becomes 20. A limit of 1000
    // exceeds both sides and leaves the picture unchanged.
    EXPECT_EQ(small->width, 60);
    EXPECT_EQ(small->height, 20);
    EXPECT_EQ(small->rgba.size(), 60u * 20u * 4u);
    EXPECT_EQ(*scaledToFit(wide, 1000), wide);
}

}  // namespace
}  // namespace platform::media
