// The board turned for each local colour, drawn through the real painter,
// texture cache and SDL software renderer, must show the red board's picture
// turned by the same quarter turns: its board area is compared pixel by
// pixel with the red board's, turned, within a small tolerance. The frames
// are drawn into surfaces of a window's format (RGB888, as under X11 and
// SDL's dummy driver) and of ARGB8888, at the canvas size, at default window
// sizes, and at sizes that make the texture cache keep the board at each of
// its detail levels. Pins are hidden: they stand upright on a turned board
// and so are no part of the turned picture. Each frame that differs is saved
// under screenshots/ to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "board/BoardFixture.h"
#include "board/PinView.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/render/StageCamera.h"
#include "platform/ui/Find.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame::test {
namespace {

namespace ui = platform::ui;
using rendertest::StageCamera;

struct FrameSize {
    const char* what;
    int width;
    int height;
    int level;  // the detail level the board's picture is kept at
};

void PrintTo(const FrameSize& s, std::ostream* os) {
    *os << s.what;
}

constexpr FrameSize kSizes[] = {
    {"canvas", 1080, 1920, 0},
    {"default window on a 1080x1920 display", 918, 1632, 0},
    {"default window on a 720x1280 display", 612, 1088, 0},
    {"default window without a display", 540, 960, 0},
    {"smallest window, half detail", 180, 320, 1},
    {"quarter detail", 150, 267, 2},
    {"eighth detail", 80, 142, 3},
    {"sixteenth detail", 40, 71, 4},
};

struct Format {
    const char* name;
    Uint32 format;
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.name;
}

constexpr Format kFormats[] = {
    {"RGB888", SDL_PIXELFORMAT_RGB888},
    {"ARGB8888", SDL_PIXELFORMAT_ARGB8888},
};

// The share of a turned board's pixels that may differ from the red board's,
// turned: the rounding of SDL's two drawing paths leaves up to about 6 % at
// the smallest sizes; a board turned the wrong way differs by a third or
// more, a picture read wrongly by three quarters.
constexpr double kMostDiffering = 0.08;

constexpr const char* kColours[] = {"RedPinToggle", "GreenPinToggle", "YellowPinToggle",
                                    "BluePinToggle"};

struct Mean {
    int r = 0, g = 0, b = 0;
    int distance(const Mean& o) const {
        return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)});
    }
};

// One frame's board: the frame smoothed, and where the board sits in it.
struct BoardPicture {
    ui::Vec2 centre;          // of the board, in output pixels
    SDL_Rect area{};          // the board picture's bounds, in output pixels
    float rotation{};         // of the board, in degrees
    std::vector<Mean> means;  // of the 3×3 pixels around each pixel, row by row
    int width = 0;

    const Mean& mean(int x, int y) const {
        return means[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
};

// The frame's colours, each the mean of the 3×3 pixels around it (the
// frame's edge rows and columns left black).
std::vector<Mean> smoothed(const StageCamera& camera) {
    const SDL_Surface& frame = camera.frame();
    const auto w = static_cast<std::size_t>(frame.w);
    std::vector<Mean> means(w * static_cast<std::size_t>(frame.h));
    for (int y = 1; y + 1 < frame.h; ++y) {
        for (int x = 1; x + 1 < frame.w; ++x) {
            Mean& m = means[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const SDL_Color c = camera.pixel(x + dx, y + dy);
                    m.r += c.r;
                    m.g += c.g;
                    m.b += c.b;
                }
            }
            m.r /= 9;
            m.g /= 9;
            m.b /= 9;
        }
    }
    return means;
}

class TurnedBoardPicture : public BoardFixture,
                           public ::testing::WithParamInterface<std::tuple<FrameSize, Format>> {
  protected:
    TurnedBoardPicture() {
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        EXPECT_TRUE(opened) << opened.error();
        if (opened) catalogue.emplace(std::move(opened).value());
    }

    // Opens the board with `colour` at the bottom, draws it with its pins
    // hidden and takes the frame; the board is closed again.
    BoardPicture draw(StageCamera& camera, const char* colour) {
        store.set(Constants::LocalKeys::pinColor, colour);
        BoardView& board = open();
        for (PinView* pin : board.pinList) pin->node().setActive(false);
        camera.draw(stage, loop.time());

        BoardPicture picture;
        picture.width = camera.frame().w;
        picture.means = smoothed(camera);
        ui::Node& turned = *board.boardNode;
        picture.rotation = turned.rotation();
        const ui::Node* image = ui::findNode(turned, "boardImage");
        EXPECT_NE(image, nullptr);
        const auto box = camera.box();
        const ui::Rect r = image->localRect();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (ui::Vec2 corner :
             {ui::Vec2{r.x, r.y}, ui::Vec2{r.x + r.width, r.y}, ui::Vec2{r.x, r.y + r.height},
              ui::Vec2{r.x + r.width, r.y + r.height}}) {
            const ui::Vec2 p = box.canvasToPixel(image->localToCanvas().apply(corner));
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        picture.centre = {(minX + maxX) / 2, (minY + maxY) / 2};
        // A pixel in from the edges, where the picture's border is blended
        // with what lies around it.
        picture.area = {static_cast<int>(std::ceil(minX)) + 1,
                        static_cast<int>(std::ceil(minY)) + 1,
                        static_cast<int>(std::floor(maxX - minX)) - 2,
                        static_cast<int>(std::floor(maxY - minY)) - 2};
        level = camera.textures().levelOf("Board/board");

        root->destroy();
        root = nullptr;
        loop.advanceFrames(1);
        return picture;
    }

    // The share of the turned board's pixels that match no pixel of the red
    // board, turned the same way, within a pixel of where they belong. SDL
    // places an upright picture and a turned one each to whole pixels its own
    // way, so the red board is first moved by the few pixels that fit the two
    // best. Both are compared smoothed over 3×3 pixels: the upright picture
    // is filtered where SDL blits it, the turned one sampled where it draws
    // triangles, which moves thin lines by a pixel.
    static double mismatch(const BoardPicture& red, const BoardPicture& turned) {
        int bestShare = 0;
        ui::Vec2 shift;
        constexpr int kSearch = 3;  // pixels either way
        for (int dy = -kSearch; dy <= kSearch; ++dy) {
            for (int dx = -kSearch; dx <= kSearch; ++dx) {
                const ui::Vec2 d{static_cast<float>(dx), static_cast<float>(dy)};
                const int matched = matches(red, turned, d, 4, 0);
                if (matched > bestShare) {
                    bestShare = matched;
                    shift = d;
                }
            }
        }
        const SDL_Rect a = turned.area;
        const long total = static_cast<long>(a.w - 2) * (a.h - 2);
        return 1.0 - static_cast<double>(matches(red, turned, shift, 1, 1)) /
                         static_cast<double>(std::max(total, 1L));
    }

    // How many of every `step`-th pixel of the turned board have a pixel of
    // the red board, turned and moved by `shift`, within `reach` pixels of
    // where they belong whose colour is within the tolerance.
    static int matches(const BoardPicture& red, const BoardPicture& turned, ui::Vec2 shift,
                       int step, int reach) {
        constexpr int kTolerance = 48;  // per channel, of 255
        const ui::Affine back = ui::Affine::rotation(-turned.rotation);
        const SDL_Rect a = turned.area;
        const SDL_Rect r = red.area;
        int matched = 0;
        for (int y = a.y + 1; y < a.y + a.h - 1; y += step) {
            for (int x = a.x + 1; x < a.x + a.w - 1; x += step) {
                const ui::Vec2 p =
                    back.apply(ui::Vec2{x + 0.5f, y + 0.5f} - turned.centre) + red.centre + shift;
                const int rx = static_cast<int>(std::floor(p.x));
                const int ry = static_cast<int>(std::floor(p.y));
                const Mean& mine = turned.mean(x, y);
                bool found = false;
                for (int dy = -reach; dy <= reach && !found; ++dy) {
                    for (int dx = -reach; dx <= reach && !found; ++dx) {
                        const int qx = std::clamp(rx + dx, r.x + 1, r.x + r.w - 2);
                        const int qy = std::clamp(ry + dy, r.y + 1, r.y + r.h - 2);
                        found = mine.distance(red.mean(qx, qy)) <= kTolerance;
                    }
                }
                if (found) ++matched;
            }
        }
        return matched;
    }

    std::optional<platform::content::BuiltInCatalogue> catalogue;
    int level = -1;
};

TEST_P(TurnedBoardPicture, EveryColourShowsTheRedBoardTurned) {
    ASSERT_TRUE(catalogue);
    const auto& [size, format] = GetParam();
    StageCamera camera(*catalogue, std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots",
                       {size.width, size.height, format.format});
    const BoardPicture red = draw(camera, kColours[0]);
    EXPECT_EQ(level, size.level) << "the board's picture is not kept at the level this size is for";
    ASSERT_GT(red.area.w, 20);
    for (const char* colour : {kColours[1], kColours[2], kColours[3]}) {
        const BoardPicture turned = draw(camera, colour);
        const double share = mismatch(red, turned);
        EXPECT_LT(share, kMostDiffering)
            << colour << ": " << share * 100 << " % of the board differs";
        if (share >= kMostDiffering) {
            (void)camera.write(std::string("turned-board-") + colour + "-" +
                               std::to_string(size.width) + "x" + std::to_string(size.height) +
                               "-" + format.name);
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<FrameSize, Format>>& info) {
    const auto& [size, format] = info.param;
    return std::to_string(size.width) + "x" + std::to_string(size.height) + "_" + format.name;
}

INSTANTIATE_TEST_SUITE_P(SizesAndFormats, TurnedBoardPicture,
                         ::testing::Combine(::testing::ValuesIn(kSizes),
                                            ::testing::ValuesIn(kFormats)),
                         caseName);

}  // namespace
}  // namespace LudoGame::test
