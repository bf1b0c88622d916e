// What chat bubbles need of the renderer: plain rectangles with rounded
// corners (each corner its own radius), texts measured with the fonts they
// are drawn with, and web pictures from the picture cache's folder (and
// nothing outside it).

#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/FontTextMeasure.h"
#include "platform/render/PictureCacheSprites.h"
#include "platform/render/RenderTestKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

using namespace platform::render;
using namespace rendertest;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::Vec2;

namespace {

// A 400×400 white box from (340,760) to (740,1160); round top-left and
// bottom-right corners of radius 160, square top-right.
TEST(BubbleDrawing, RoundedCornersCutOnlyTheirCorner) {
    PaintWorld w;
    auto& box = boxAt(w.stage.root(), "box", {540, 960}, {400, 400}).addComponent<Image>();
    box.setCornerRadii({160, 0, 160, 0});
    w.draw();
    EXPECT_FALSE(w.dark({540, 960}));
    EXPECT_TRUE(w.dark({350, 770})) << "the round top-left corner";
    EXPECT_FALSE(w.dark({730, 770})) << "the square top-right corner";
    EXPECT_TRUE(w.dark({730, 1150})) << "the round bottom-right corner";
    EXPECT_FALSE(w.dark({350, 1150})) << "the square bottom-left corner";
    EXPECT_FALSE(w.dark({350, 960})) << "the straight edge between the corners";

    // Translucent as a plain rectangle is.
    box.setColor(platform::ui::Color::rgb8(255, 255, 255, 20));
    w.draw();
    EXPECT_LT(w.at({540, 960}).r, 40);
    box.setCornerRadii({0, 0, 0, 0});
    w.draw();
    EXPECT_LT(w.at({540, 960}).r, 40) << "plain";
}

TEST(BubbleDrawing, TextIsMeasuredAsItIsDrawn) {
    PaintWorld w;
    FontTextMeasure measure(*w.texts, [] { return 0.25f; });
    Label label;
    label.setFontSize(40);
    const Vec2 one = measure.measure("Hello there", label, 0);
    const Vec2 two = measure.measure("Hello there\nHello there", label, 0);
    EXPECT_GT(one.x, 100);
    EXPECT_NEAR(two.x, one.x, 4);
    EXPECT_GT(two.y, one.y * 1.6f);
    // Wrapped at a width: narrower, taller.
    const Vec2 wrapped = measure.measure("Hello there Hello there Hello there", label, one.x + 8);
    EXPECT_LE(wrapped.x, one.x + 8);
    EXPECT_GT(wrapped.y, two.y);
    // Without a front end the stage estimates, erring wide.
    EXPECT_GE(platform::ui::estimateText("Hello there", label, 0).x, one.x);
    w.stage.setTextMeasure(&measure);
    EXPECT_EQ(w.stage.measureText("Hello there", label, 0).x, one.x);
    w.stage.setTextMeasure(nullptr);
}

TEST(BubbleDrawing, DownloadedPicturesShowAndNothingOutsideTheirFolder) {
    const auto root =
        std::filesystem::path(LUDO_TEST_OUTPUT) / ("downloads-" + std::to_string(::getpid()));
    const auto folder = root / "image";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "1766400000000") << "picture";
    std::ofstream(root / "secret") << "not a picture";
    FolderSpriteSource builtIn(spriteFolder());
    PictureCacheSprites sprites({folder}, builtIn);
    const std::string cached = (folder / "1766400000000").string();
    EXPECT_EQ(sprites.pathFor(cached), std::filesystem::canonical(cached).string());
    EXPECT_EQ(sprites.pathFor((root / "secret").string()), "");
    EXPECT_EQ(sprites.pathFor((folder / ".." / "secret").string()), "");
    EXPECT_EQ(sprites.pathFor((folder / "missing").string()), "");
    EXPECT_EQ(sprites.pathFor("/etc/passwd"), "");
    EXPECT_EQ(sprites.pathFor("Test/white"), builtIn.pathFor("Test/white"));
    EXPECT_NE(sprites.pathFor("Test/white"), "");
    std::filesystem::remove_all(root);
}

}  // namespace
