// The PNG reader against SDL_image and the whole-picture reduction: every
// kind of PNG reads to the same pixels at every level; what it does not read
// (interlaced files, other formats) is left to SDL_image, and damaged or
// oversized files are refused with a reason.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Downscale.h"
#include "platform/render/PngReader.h"
#include "platform/render/RenderTestKit.h"

using namespace platform::render;

namespace {

// Made once, on the first call, and shared by the tests of this process; the process id keeps
// parallel runs apart.
std::filesystem::path folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::path(LUDO_TEST_OUTPUT) / ("png-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A 37×23 picture in `format` (libpng's simplified formats): colour and
// alpha vary across it, so every block of every level differs.
std::string writeSimplified(const std::string& name, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // 37 and 23 are prime, so square blocks of 2, 4 or 16 pixels do not fit evenly and the right
    // and bottom edges are tested with partial ones.
    image.width = 37;
    image.height = 23;
    image.format = format;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const auto channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    const auto component = PNG_IMAGE_PIXEL_COMPONENT_SIZE(format);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The second term grows by 11 per pixel, whatever its size in bytes. For RGBA, byte 4 (red
        // of the second pixel) is 4 × 37 + 1 × 11 = 159. In the palette formats a pixel is one
        // byte, an index into the colour map.
        pixels[i] = static_cast<png_byte>((i * 37 + (i / (channels * component)) * 11) % 256);
    }
    const std::string path = (folder() / (name + ".png")).string();
    std::vector<png_byte> colourMap(256 * 4);
    for (std::size_t i = 0; i < colourMap.size(); ++i) colourMap[i] = static_cast<png_byte>(i * 7);
    // Pixel bytes take values up to 255, so the map needs all 256 entries for every index to be
    // valid. RGB maps use only the first 768 bytes of colourMap.
    if (format & PNG_FORMAT_FLAG_COLORMAP) image.colormap_entries = 256;
    // The first 0 keeps 16-bit samples instead of reducing them to 8 bits, without which "rgba-16"
    // would not test them; the second means rows without padding.
    const bool ok = png_image_write_to_file(
                        &image, path.c_str(), 0, pixels.data(), 0,
                        (format & PNG_FORMAT_FLAG_COLORMAP) ? colourMap.data() : nullptr) != 0;
    EXPECT_TRUE(ok) << name << ": " << image.message;
    return path;
}

// An interlaced 16×16 RGB picture (libpng's full interface).
std::string writeInterlaced() {
    const std::string path = (folder() / "interlaced.png").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 16, 16, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_byte> pixels(16 * 16 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>(i * 5);
    std::vector<png_bytep> rows;
    // The rows point into pixels, which therefore has to live, without growing, until
    // png_write_png is done.
    for (int y = 0; y < 16; ++y) rows.push_back(pixels.data() + y * 16 * 3);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

struct Rgba {
    int r, g, b, a;
};

Rgba pixel(SDL_Surface& s, int x, int y) {
    // The pitch counts bytes, so the row is found on a byte pointer before the cast. Both surfaces
    // compared must have 4 bytes a pixel; the order of the channels may differ, as SDL_GetRGBA
    // reads it from the format.
    const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s.format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// The largest channel difference between two pictures of one size; 1000
// when the sizes differ.
int difference(SDL_Surface& a, SDL_Surface& b) {
    // Channels differ by 255 at most, so 1000 cannot be mistaken for a difference in colour.
    if (a.w != b.w || a.h != b.h) return 1000;
    int most = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            const Rgba p = pixel(a, x, y);
            const Rgba q = pixel(b, x, y);
            // The colour of a wholly transparent pixel is not seen.
            if (p.a == 0 && q.a == 0) continue;
            most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                             std::abs(p.a - q.a)});
        }
    }
    return most;
}

// readPng asks a callback for the level; this one gives the same answer whatever it is passed.
PngRead readAt(const std::string& path, int level) {
    return readPng(path, [level](int, int) { return level; });
}

}  // namespace

TEST(PngReader, EveryKindOfPngReadsAsSdlImageAndTheReductionGive) {
    rendertest::startLibraries();
    const struct {
        const char* name;
        png_uint_32 format;
    } kinds[] = {
        {"rgba", PNG_FORMAT_RGBA},
        {"rgb", PNG_FORMAT_RGB},
        {"grey", PNG_FORMAT_GRAY},
        {"grey-alpha", PNG_FORMAT_GA},
        {"rgba-16", PNG_FORMAT_LINEAR_RGB_ALPHA},
        {"palette-alpha", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP},
        {"palette", PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP},
    };
    for (const auto& kind : kinds) {
        const std::string path = writeSimplified(kind.name, kind.format);
        // The reference comes by another road: SDL_image decodes the whole picture once, and
        // downscale reduces it for each level. The reader has to match it exactly, without a
        // tolerance for rounding.
        SurfacePtr whole(IMG_Load(path.c_str()));
        ASSERT_TRUE(whole) << kind.name << ": " << IMG_GetError();
        for (int level : {0, 1, 2, 4}) {
            SCOPED_TRACE(std::string(kind.name) + " at level " + std::to_string(level));
            PngRead read = readAt(path, level);
            ASSERT_EQ(read.status, PngRead::Status::Done) << read.error;
            // Width and height stay those of the file at every level; only the surface shrinks.
            EXPECT_EQ(read.width, 37);
            EXPECT_EQ(read.height, 23);
            EXPECT_EQ(read.level, level);
            SurfacePtr expected = downscale(*whole, level);
            ASSERT_TRUE(expected);
            EXPECT_EQ(difference(*read.surface, *expected), 0);
        }
    }
}

// NotHandled is kept apart from Failed: these files are sound, and a caller can still give them to
// SDL_image.
TEST(PngReader, InterlacedAndOtherFilesAreLeftToSdlImage) {
    rendertest::startLibraries();
    EXPECT_EQ(readAt(writeInterlaced(), 1).status, PngRead::Status::NotHandled);

    const std::string bmp = (folder() / "picture.bmp").string();
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_EQ(SDL_SaveBMP(s.get(), bmp.c_str()), 0);
    EXPECT_EQ(readAt(bmp, 0).status, PngRead::Status::NotHandled);
}

TEST(PngReader, DamagedAndOversizedFilesAreRefusedWithAReason) {
    rendertest::startLibraries();
    const std::string whole = writeSimplified("to-cut", PNG_FORMAT_RGBA);
    const std::string cut = (folder() / "cut.png").string();
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    // The first half still begins with the PNG signature, so the file counts as a PNG and has to
    // fail, not be passed on as another format.
    std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);

    png_image wide{};
    wide.version = PNG_IMAGE_VERSION;
    // One pixel over the limit for a side, with a height of 1 so that the pixel count stays small.
    wide.width = kMaxPngSide + 1;
    wide.height = 1;
    wide.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> row(wide.width);
    const std::string tooWide = (folder() / "too-wide.png").string();
    ASSERT_NE(png_image_write_to_file(&wide, tooWide.c_str(), 0, row.data(), 0, nullptr), 0);

    // 4096 × 4097 pixels in a file of a few kilobytes.
    png_image big{};
    big.version = PNG_IMAGE_VERSION;
    big.width = 4096;
    big.height = 4097;
    big.format = PNG_FORMAT_GRAY;
    // The zeroed pixels compress to almost nothing: 16,781,312 of them fit in under 100,000 bytes.
    // The size of a file thus says little about the memory its picture needs.
    std::vector<png_byte> pixels(static_cast<std::size_t>(big.width) * big.height);
    const std::string tooMany = (folder() / "too-many.png").string();
    ASSERT_NE(png_image_write_to_file(&big, tooMany.c_str(), 0, pixels.data(), 0, nullptr), 0);
    EXPECT_LT(std::filesystem::file_size(tooMany), 100'000u);

    // A missing file belongs here as well: it is Failed with a reason, not NotHandled. The wording
    // of the reasons is left open, but a failed read must not carry a surface.
    for (const auto& path : {cut, tooWide, tooMany, (folder() / "absent.png").string()}) {
        PngRead read = readAt(path, 0);
        EXPECT_EQ(read.status, PngRead::Status::Failed) << path;
        EXPECT_FALSE(read.error.empty()) << path;
        EXPECT_FALSE(read.surface) << path;
    }
}
