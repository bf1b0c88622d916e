#include <gtest/gtest.h>

#include "platform/render/Letterbox.h"

using platform::render::Letterbox;
using platform::ui::Vec2;

namespace {

struct Fit {
    int width, height;  // output pixels
    float scale;
    Vec2 offset;
};

}  // namespace

TEST(Letterbox, FitsTheCanvasAndCentresIt) {
    const Fit cases[] = {
        {1080, 1920, 1.0f, {0, 0}},           // exact
        {540, 960, 0.5f, {0, 0}},             // smaller, same shape
        {1000, 960, 0.5f, {230, 0}},          // too wide: bars left and right
        {540, 1200, 0.5f, {0, 120}},          // too tall: bars above and below
        {1920, 1080, 0.5625f, {656.25f, 0}},  // landscape
    };
    for (const Fit& c : cases) {
        const Letterbox box = Letterbox::fit(c.width, c.height);
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(box.offset.x, c.offset.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(box.offset.y, c.offset.y) << c.width << "x" << c.height;
    }
}

TEST(Letterbox, MapsWindowPointsToCanvasAndBack) {
    // A high-DPI window: 500×480 points shown with 1000×960 pixels.
    const Letterbox box = Letterbox::fit(1000, 960, 500, 480);
    EXPECT_FLOAT_EQ(box.pixelScale.x, 2.0f);
    // The window's centre is the canvas's centre.
    const Vec2 centre = box.pointToCanvas({250, 240});
    EXPECT_FLOAT_EQ(centre.x, 540);
    EXPECT_FLOAT_EQ(centre.y, 960);
    // The canvas's corners land on the edges of the bars.
    EXPECT_FLOAT_EQ(box.canvasToPixel({0, 0}).x, 230);
    EXPECT_FLOAT_EQ(box.canvasToPixel({1080, 1920}).x, 770);
    // A point in the left bar is off the canvas.
    EXPECT_LT(box.pointToCanvas({10, 240}).x, 0);
    // Round trip.
    const Vec2 p{123, 1777};
    const Vec2 back = box.pixelToCanvas(box.canvasToPixel(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
}

TEST(Letterbox, DegenerateSizesStayFinite) {
    const Letterbox box = Letterbox::fit(0, 0, 0, 0);
    EXPECT_GT(box.scale, 0);
    const Vec2 p = box.pointToCanvas({1, 1});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}
