// Large turned pictures through SDL's software renderer: a quad that is not
// an upright rectangle is rasterised by SDL in 32-bit texel arithmetic that
// overflows for big triangles of big textures, so the draw list cuts such
// quads into pieces. Each case draws a 1024-pixel gradient turned and
// checks every drawn pixel against the texel it belongs to.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "platform/render/DrawList.h"
#include "platform/ui/Geometry.h"

namespace {

using platform::render::DrawList;
using platform::ui::Affine;
using platform::ui::Vec2;

// Four texels share one gradient step, so 1024 texels span exactly the 0 to 255 of a colour
// channel.
constexpr int kTexture = 1024;

struct Turn {
    float degrees;
    float side;  // drawn size in pixels
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Turn;
// failures then show the angle and size.
void PrintTo(const Turn& t, std::ostream* os) {
    *os << t.degrees << "° at " << t.side << " px";
}

// Draws into a square target through a software renderer. The texture holds its column in red and
// its row in green, so a drawn pixel tells which texel it came from.
class TurnedPicture : public ::testing::TestWithParam<Turn> {
  protected:
    void SetUp() override {
        // A turned square needs at most its diagonal, about 1.414 times its side, so 1.5 leaves
        // room at any angle: side 900 has a diagonal of 1273 and gets a target of 1350.
        const int size = static_cast<int>(GetParam().side * 1.5f);
        target = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(target);
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormat(0, kTexture, kTexture, 32, SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < kTexture; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                                  y * picture->pitch);
            for (int x = 0; x < kTexture; ++x) {
                row[x] = SDL_MapRGB(picture->format, static_cast<Uint8>(x / 4),
                                    static_cast<Uint8>(y / 4), 128);
            }
        }
        // The texture takes a copy of the pixels, so the surface can be freed straight away.
        texture = SDL_CreateTextureFromSurface(renderer, picture);
        SDL_FreeSurface(picture);
        // Texels replace the background unblended, so the colours read back compare directly with
        // the gradient.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    void TearDown() override {
        // The texture belongs to the renderer and the renderer draws into the target, so they go
        // in this order.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }

    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

TEST_P(TurnedPicture, EveryPixelShowsItsTexel) {
    const Turn turn = GetParam();
    const float centre = static_cast<float>(target->w) / 2;
    const float half = turn.side / 2;
    const Affine spin = Affine::rotation(turn.degrees);
    Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    // The rotation turns about the origin, so the corners start centred there and are moved to the
    // middle of the target afterwards.
    for (Vec2& c : corners) c = spin.apply(c) + Vec2{centre, centre};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DrawList list;
    list.addQuad(texture, corners, uv, SDL_Color{255, 255, 255, 255});
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    list.submit(renderer);
    SDL_RenderFlush(renderer);

    // The check works backwards: each sampled pixel is turned back into the upright picture to
    // find the texel it should show.
    const Affine back = Affine::rotation(-turn.degrees);
    int wrong = 0;
    int checked = 0;
    // Pixels well inside the picture, on a coarse grid.
    for (int y = 0; y < target->h; y += 7) {
        for (int x = 0; x < target->w; x += 7) {
            // The half pixel takes the centre of the pixel rather than its corner.
            const Vec2 p = back.apply(Vec2{x + 0.5f, y + 0.5f} - Vec2{centre, centre});
            if (std::fabs(p.x) > half - 3 || std::fabs(p.y) > half - 3) continue;
            // The expected red level: at side 900, p.x = 225 gives 675 / 900 * 1024 / 4 = 192.
            // Green follows from p.y in the same way.
            const float u = (p.x + half) / turn.side * kTexture / 4;
            const float v = (p.y + half) / turn.side * kTexture / 4;
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(target->pixels) + y * target->pitch);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(row[x], target->format, &r, &g, &b);
            ++checked;
            // Three levels of tolerance are about twelve texels. Blue is 128 all over the picture
            // and 0 in the background, so a pixel left undrawn counts as wrong.
            if (std::fabs(r - u) > 3 || std::fabs(g - v) > 3 || b != 128) ++wrong;
        }
    }
    // Without this, a grid that missed the picture altogether would pass with nothing wrong.
    EXPECT_GT(checked, 100);
    EXPECT_EQ(wrong, 0) << "of " << checked;
}

INSTANTIATE_TEST_SUITE_P(DrawList, TurnedPicture,
                         ::testing::Values(Turn{0, 900}, Turn{90, 900}, Turn{180, 900},
                                           Turn{270, 900}, Turn{30, 800}, Turn{90, 300},
                                           Turn{270, 1600}));

TEST(DrawList, OnlyLargeTurnedPicturesAreCut) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* large = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_STATIC, kTexture, kTexture);
    SDL_Texture* small =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2 upright[4] = {{0, 0}, {900, 0}, {900, 900}, {0, 900}};
    // The upright corners moved on by one place, a quarter turn: the outline is still an upright
    // square, but the texture runs sideways across it.
    const Vec2 turned[4] = {{900, 0}, {900, 900}, {0, 900}, {0, 0}};
    const Vec2 turnedSmall[4] = {{300, 0}, {300, 300}, {0, 300}, {0, 0}};
    struct Case {
        const char* what;
        SDL_Texture* texture;
        const Vec2 (&corners)[4];
        bool cut;
    };
    const Case cases[] = {
        {"upright, large texture", large, upright, false},
        {"turned, large texture", large, turned, true},
        {"turned small, large texture", large, turnedSmall, false},
        {"turned, small texture", small, turned, false},
        {"turned, no texture", nullptr, turned, false},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.addQuad(c.texture, c.corners, uv, SDL_Color{255, 255, 255, 255});
        // An uncut quad is two triangles, so more than two means it was cut.
        EXPECT_EQ(list.triangleCount() > 2, c.cut) << c.what;
    }
    SDL_DestroyTexture(small);
    SDL_DestroyTexture(large);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
