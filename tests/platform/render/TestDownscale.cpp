#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/render/Downscale.h"

using namespace platform::render;

namespace {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

SurfacePtr surface(int w, int h, Uint32 format) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

void put(SDL_Surface& s, int x, int y, Rgba c) {
    auto* row = static_cast<Uint8*>(s.pixels) + y * s.pitch;
    const Uint32 v = SDL_MapRGBA(s.format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                 static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
    if (s.format->BytesPerPixel == 1) {
        row[x] = static_cast<Uint8>(v);
    } else if (s.format->BytesPerPixel == 3) {  // RGB24: bytes in that order
        row[x * 3] = static_cast<Uint8>(c.r);
        row[x * 3 + 1] = static_cast<Uint8>(c.g);
        row[x * 3 + 2] = static_cast<Uint8>(c.b);
    } else {
        reinterpret_cast<Uint32*>(row)[x] = v;
    }
}

Rgba at(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s.format, &r, &g, &b, &a);
    return {r, g, b, a};
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kClear{0, 0, 0, 0};

}  // namespace

TEST(Downscale, LevelIsTheCoarsestThatCoversTheDrawnSize) {
    const struct {
        float scale;
        int level;
    } cases[] = {
        {2.0f, 0},  {1.0f, 0},  {0.51f, 0},   {0.5f, 1},   {0.34f, 1}, {0.26f, 1},
        {0.25f, 2}, {0.13f, 2}, {0.0625f, 4}, {0.001f, 4}, {0.0f, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(downscaleLevel(c.scale), c.level) << c.scale;

    EXPECT_EQ(downscaledSide(1080, 1), 540);
    EXPECT_EQ(downscaledSide(5, 1), 3);  // the last pixel covers what is left
    EXPECT_EQ(downscaledSide(17, 4), 2);
    EXPECT_EQ(downscaledSide(3, 4), 1);  // never less than one pixel
}

TEST(Downscale, EachPixelIsTheMeanOfItsBlock) {
    // 4×2: a red and a blue 2×2 block, with alpha (as PNGs with it decode,
    // or in another layout) and without (read without weighting).
    const struct {
        Uint32 format;
        int depth;
        Uint32 reduced;
    } cases[] = {
        {SDL_PIXELFORMAT_ABGR8888, 32, SDL_PIXELFORMAT_ARGB8888},
        {SDL_PIXELFORMAT_ARGB8888, 32, SDL_PIXELFORMAT_ARGB8888},  // converted row by row
        {SDL_PIXELFORMAT_RGB24, 24, SDL_PIXELFORMAT_RGB888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        SurfacePtr source(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, c.depth, c.format));
        ASSERT_TRUE(source);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) put(*source, x, y, x < 2 ? kRed : kBlue);
        }
        SurfacePtr half = downscale(*source, 1);
        ASSERT_TRUE(half);
        ASSERT_EQ(half->w, 2);
        ASSERT_EQ(half->h, 1);
        EXPECT_EQ(half->format->format, c.reduced);
        EXPECT_EQ(at(*half, 0, 0), kRed);
        EXPECT_EQ(at(*half, 1, 0), kBlue);

        SurfacePtr quarter = downscale(*source, 2);
        ASSERT_TRUE(quarter);
        EXPECT_EQ(quarter->w, 1);
        EXPECT_EQ(quarter->h, 1);
        EXPECT_EQ(at(*quarter, 0, 0), (Rgba{128, 0, 128, 255}));
    }
}

TEST(Downscale, TransparentPixelsLendNoColour) {
    // One red pixel among three clear black ones: the edge of a shape.
    SurfacePtr source = surface(2, 2, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(source.get(), nullptr, 0);
    put(*source, 0, 0, kRed);
    SurfacePtr half = downscale(*source, 1);
    ASSERT_TRUE(half);
    EXPECT_EQ(at(*half, 0, 0), (Rgba{255, 0, 0, 64}));  // red, a quarter covered; not dark red

    SDL_FillRect(source.get(), nullptr, 0);
    EXPECT_EQ(at(*downscale(*source, 1), 0, 0), kClear);
}

TEST(Downscale, EdgeBlocksAverageOnlyThePixelsTheyHave) {
    // 3×3: the last column and row are blue, the rest red. At level 1 the
    // right and bottom pixels cover one source column or row only.
    SurfacePtr source = surface(3, 3, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) put(*source, x, y, x == 2 || y == 2 ? kBlue : kRed);
    }
    SurfacePtr half = downscale(*source, 1);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->w, 2);
    ASSERT_EQ(half->h, 2);
    EXPECT_EQ(at(*half, 0, 0), kRed);
    EXPECT_EQ(at(*half, 1, 0), kBlue);
    EXPECT_EQ(at(*half, 0, 1), kBlue);
    EXPECT_EQ(at(*half, 1, 1), kBlue);
}

TEST(Downscale, FormatsOfDecodedFiles) {
    // An opaque RGB picture (as PNGs without alpha and JPEGs decode) stays
    // opaque; a palette with a colour key (a PNG with a transparent index)
    // keeps its transparency.
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
    ASSERT_TRUE(rgb);
    SDL_FillRect(rgb.get(), nullptr, SDL_MapRGB(rgb->format, 10, 200, 30));
    for (int level : {0, 1, 2}) {
        SurfacePtr out = downscale(*rgb, level);
        ASSERT_TRUE(out) << level;
        EXPECT_EQ(out->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888)) << level;
        EXPECT_EQ(out->w, 4 >> level);
        EXPECT_EQ(at(*out, 0, 0), (Rgba{10, 200, 30, 255})) << level;
    }

    SurfacePtr indexed(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 8, SDL_PIXELFORMAT_INDEX8));
    ASSERT_TRUE(indexed);
    const SDL_Color colours[] = {{0, 0, 0, 255}, {0, 0, 255, 255}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 2);
    SDL_SetColorKey(indexed.get(), SDL_TRUE, 0);
    SDL_FillRect(indexed.get(), nullptr, 0);
    put(*indexed, 1, 1, kBlue);
    SurfacePtr half = downscale(*indexed, 1);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_EQ(at(*half, 0, 0), (Rgba{0, 0, 255, 64}));
}
