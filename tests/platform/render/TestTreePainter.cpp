/*
 * Builds small node trees, paints them and checks what comes out: colours at chosen points, the
 * draw list, and what the texture and text caches hold. Each case gets a PaintWorld of its own,
 * which joins the stage, the painter, the list and both caches, so nothing carries over between
 * cases. A change to the tree shows only after the next draw, so tests that alter a node draw
 * again before they probe. Where two paints are compared, the painter is called directly with a
 * chosen list and the loop's time.
 */
#include <gtest/gtest.h>

#include "platform/render/RenderTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

using namespace platform::ui;
using rendertest::boxAt;
using rendertest::PaintWorld;

namespace {

// Probes are canvas units with y growing downwards. In a 400 wide box centred here an offset of
// 150 lies inside, as the edge is at 200, and one of 300 lies outside.
constexpr Vec2 kCentre{540, 960};
constexpr Color kRed = Color::rgb8(255, 0, 0);

// A 400×400 picture centred on the canvas.
Image& square(PaintWorld& w, std::string sprite = "Test/white") {
    // The box covers 340 to 740 across and 760 to 1160 down. The Image is returned so that a test
    // can tune it, or reach its node, before drawing.
    return boxAt(w.stage.root(), "square", kCentre, {400, 400}).addComponent<Image>(sprite);
}

}  // namespace

TEST(TreePainter, DrawsPicturesAndPlainRectanglesTinted) {
    PaintWorld w;
    // The tint multiplies the picture: white times green leaves 255 in green and 0 in red.
    square(w).setColor(Color::rgb8(0, 255, 0));
    boxAt(w.stage.root(), "plain", {200, 200}, {100, 100}).addComponent<Image>().setColor(kRed);
    w.draw();
    const auto green = w.at(kCentre);
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(w.at({200, 200}).r, 255);
    EXPECT_TRUE(w.dark({540, 700}));  // just above the square
    EXPECT_TRUE(w.dark({100, 100}));
}

TEST(TreePainter, FillAmountCutsThePicture) {
    struct Case {
        FillMethod method;
        float amount;
        std::vector<Vec2> on;   // offsets from the centre that are drawn
        std::vector<Vec2> off;  // and that are not
    };
    // Half of a horizontal fill keeps the left side, x from -200 to 0, so -10 is drawn and 10 is
    // not. A vertical fill grows from the bottom, so y = 10 is drawn and -10 is not. Three
    // quarters of a turn leave only the top-left quadrant empty, and an amount of 0 draws nothing.
    const Case cases[] = {
        {FillMethod::Horizontal, 0.5f, {{-150, 0}, {-10, 150}}, {{10, 0}, {150, -150}}},
        {FillMethod::Vertical, 0.5f, {{0, 150}, {-150, 10}}, {{0, -10}, {150, -150}}},
        // From the top, clockwise: a quarter is the top-right quadrant.
        {FillMethod::Radial360,
         0.25f,
         {{100, -100}, {20, -150}},
         {{-100, -100}, {100, 100}, {-100, 100}}},
        {FillMethod::Radial360, 0.75f, {{100, -100}, {100, 100}, {-100, 100}}, {{-100, -100}}},
        {FillMethod::Radial360, 0.0f, {}, {{100, -100}, {-100, 100}}},
    };
    for (const Case& c : cases) {
        PaintWorld w;
        Image& image = square(w);
        image.setFillMethod(c.method);
        image.setFillAmount(c.amount);
        w.draw();
        for (Vec2 d : c.on) {
            EXPECT_FALSE(w.dark(kCentre + d))
                << int(c.method) << " " << c.amount << " at " << d.x << "," << d.y;
        }
        for (Vec2 d : c.off) {
            EXPECT_TRUE(w.dark(kCentre + d))
                << int(c.method) << " " << c.amount << " at " << d.x << "," << d.y;
        }
    }
}

TEST(TreePainter, OpacityMultipliesDownTheTree) {
    PaintWorld w;
    Node& outer = boxAt(w.stage.root(), "outer", kCentre, {400, 400});
    outer.setOpacity(0.5f);
    Node& inner = outer.addChild("inner");
    inner.setOpacity(0.5f);
    inner.addComponent<Image>("Test/white");
    w.draw();
    // 0.5 × 0.5 × 255 is about 64; the tolerance of 3 allows for rounding in the blending.
    EXPECT_NEAR(w.at(kCentre).r, 64, 3);  // white at a quarter over black

    // A parent at 0 hides the child, whatever opacity the child has itself.
    outer.setOpacity(0);
    w.draw();
    EXPECT_TRUE(w.dark(kCentre));
}

TEST(TreePainter, ClippingNodesCutTheirChildren) {
    PaintWorld w;
    Node& view = boxAt(w.stage.root(), "view", kCentre, {400, 400});
    view.setClipChildren(true);
    // The child is placed in the view's own coordinates, where {200, 200} is the middle. It
    // reaches 500 to either side, well past the view's edge at 200.
    boxAt(view, "wide", {200, 200}, {1000, 100}).addComponent<Image>().setColor(kRed);
    w.draw();
    EXPECT_EQ(w.at(kCentre + Vec2{150, 0}).r, 255);
    EXPECT_TRUE(w.dark(kCentre + Vec2{300, 0}));  // outside the view

    // The same point must light up without clipping, which proves that the child does reach it and
    // that only the clip had cut it off.
    view.setClipChildren(false);
    w.draw();
    EXPECT_EQ(w.at(kCentre + Vec2{300, 0}).r, 255);
}

TEST(TreePainter, RotationAndScaleApply) {
    PaintWorld w;
    Node& bar = boxAt(w.stage.root(), "bar", kCentre, {400, 80});
    bar.addComponent<Image>().setColor(kRed);
    // The 400×80 bar becomes 80 wide and 400 tall, so 150 below the centre is inside it and 150 to
    // the right is not.
    bar.setRotation(90);
    w.draw();
    EXPECT_EQ(w.at(kCentre + Vec2{0, 150}).r, 255);
    EXPECT_TRUE(w.dark(kCentre + Vec2{150, 0}));

    // The rotation is undone first, so that the probes run along the long side again: at half
    // scale it ends 100 from the centre, between 90 and 120.
    bar.setRotation(0);
    bar.setScale(0.5f);
    w.draw();
    EXPECT_EQ(w.at(kCentre + Vec2{90, 0}).r, 255);
    EXPECT_TRUE(w.dark(kCentre + Vec2{120, 0}));
}

TEST(TreePainter, PicturesTurnedByQuarterTurnsAreCopiedUpright) {
    // The red left half of the picture, turned, lands on the side listed.
    struct Case {
        float degrees;
        Vec2 red;
        Vec2 blue;
    };
    // Positive degrees turn counter-clockwise: at 90 the left half ends up below the centre, where
    // y is positive. -90 lands where 270 does.
    const Case cases[] = {
        {90, {0, 60}, {0, -60}},
        {180, {60, 0}, {-60, 0}},
        {270, {0, -60}, {0, 60}},
        {-90, {0, -60}, {0, 60}},
    };
    for (const Case& c : cases) {
        PaintWorld w;
        Node& turned = boxAt(w.stage.root(), "turned", kCentre, {400, 200});
        turned.addComponent<Image>("Test/halves");
        turned.setRotation(c.degrees);
        w.draw();
        EXPECT_EQ(w.at(kCentre + c.red).r, 255) << c.degrees;
        EXPECT_EQ(w.at(kCentre + c.red).b, 0) << c.degrees;
        EXPECT_EQ(w.at(kCentre + c.blue).b, 255) << c.degrees;
        EXPECT_EQ(w.at(kCentre + c.blue).r, 0) << c.degrees;
        // One upright quad, which SDL copies instead of rasterising.
        ASSERT_EQ(w.list.triangleCount(), 2u) << c.degrees;
        // The second argument is the number of quarter turns, brought into 0 to 3. C++ keeps the
        // sign of a remainder, so -90 gives -1, then 3 after adding 4, the same as 270. A result
        // of -1 from levelOf would mean that no such turned copy is held.
        EXPECT_NE(
            w.textures->levelOf("Test/halves", ((static_cast<int>(c.degrees) / 90) % 4 + 4) % 4),
            -1)
            << c.degrees;
    }
}

TEST(TreePainter, PreservedAspectLeavesBandsEmpty) {
    PaintWorld w;
    square(w, "Test/wide").setAspect(AspectMode::Preserve);  // 2:1 in a square
    w.draw();
    EXPECT_FALSE(w.dark(kCentre));
    // The fitted picture is 400×200 and ends 100 from the centre, so 90 is still on it and 150
    // lies in an empty band.
    EXPECT_FALSE(w.dark(kCentre + Vec2{0, 90}));
    EXPECT_TRUE(w.dark(kCentre + Vec2{0, 150}));
    EXPECT_TRUE(w.dark(kCentre + Vec2{0, -150}));
}

TEST(TreePainter, PicturesAreKeptAtTheDetailOfTheirLaidOutSize) {
    // 400 canvas units are 100 pixels here: a 512-pixel picture is kept at
    // a quarter, also while its node is shrunk (as a pop-up that grows
    // from nothing), so that the animation does not read it again.
    PaintWorld w;
    Image& image = square(w, "Test/large");
    w.draw();
    // Halving 512 twice gives 128, which still covers the 100 pixels needed; a third halving would
    // give 64, too few.
    EXPECT_EQ(w.textures->levelOf("Test/large"), 2);
    EXPECT_FALSE(w.dark(kCentre));
    const auto loads = w.textures->loads();
    image.node().setScale(0.1f);
    w.draw();
    image.node().setScale(1.2f);
    w.draw();
    EXPECT_EQ(w.textures->levelOf("Test/large"), 2);
    EXPECT_EQ(w.textures->loads(), loads);
}

TEST(TreePainter, APictureDrawnSmallThenLargeInOnePaintShowsInBoth) {
    // The second draw reads the picture again, finer; the first one's
    // texture must live on until the frame is drawn.
    PaintWorld w;
    // 40 units are 10 pixels and 1600 units are 400, so this node, drawn first, asks for a much
    // coarser picture than the next one.
    boxAt(w.stage.root(), "small", {100, 100}, {40, 40}).addComponent<Image>("Test/large");
    boxAt(w.stage.root(), "large", kCentre, {1600, 1600}).addComponent<Image>("Test/large");
    w.draw();
    EXPECT_EQ(w.textures->levelOf("Test/large"), 0);
    EXPECT_FALSE(w.dark({100, 100}));
    EXPECT_FALSE(w.dark(kCentre));
    w.draw();
    EXPECT_EQ(w.list.batches().size(), 1u);  // one texture for both from then on
}

TEST(TreePainter, PicturesNewToAPaintAreAllDrawnInIt) {
    PaintWorld w;
    const char* sprites[] = {"Test/white", "Test/wide", "Test/large"};
    // The boxes are centred at x = 200, 500 and 800 and are 200 wide, so none covers another's
    // probe.
    for (int i = 0; i < 3; ++i) {
        boxAt(w.stage.root(), sprites[i], {200.0f + 300.0f * static_cast<float>(i), 300},
              {200, 200})
            .addComponent<Image>(sprites[i]);
    }
    // There is just one draw: a picture read for the first time must show in that same paint, not
    // in the next.
    w.draw();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(w.dark({200.0f + 300.0f * static_cast<float>(i), 300})) << sprites[i];
        EXPECT_GE(w.textures->levelOf(sprites[i]), 0) << sprites[i];
    }
    EXPECT_EQ(w.textures->size(), 3u);
}

TEST(TreePainter, MissingPictureIsLeftOut) {
    PaintWorld w;
    square(w, "Test/no-such-picture");
    square(w, "../../etc/passwd");
    w.draw();
    EXPECT_TRUE(w.dark(kCentre));
    // Neither a name without a file nor a key that climbs out of the picture folder may leave even
    // an empty quad in the list.
    EXPECT_TRUE(w.list.empty());
}

TEST(TreePainter, InactiveNodesAreNotDrawn) {
    PaintWorld w;
    Image& image = square(w);
    image.node().setActive(false);
    w.draw();
    EXPECT_TRUE(w.dark(kCentre));
    // The node is made active again before the image is disabled, so the second draw tests the
    // component's switch alone.
    image.node().setActive(true);
    image.setEnabled(false);
    w.draw();
    EXPECT_TRUE(w.dark(kCentre));
}

TEST(TreePainter, LabelTextStaysInItsRectangle) {
    PaintWorld w;
    Node& node = boxAt(w.stage.root(), "label", kCentre, {800, 200});
    auto& label = node.addComponent<Label>("LUDO");
    label.setFontSize(120);
    w.draw();
    // Counts the lit points over the label's whole rectangle, x 140 to 940 and y 860 to 1060. Four
    // units are one pixel here, so the steps skip none.
    int lit = 0;
    for (float x = 140; x < 940; x += 4) {
        for (float y = 860; y < 1060; y += 4) lit += w.dark({x, y}) ? 0 : 1;
    }
    EXPECT_GT(lit, 50);
    EXPECT_TRUE(w.dark({540, 700}));
    EXPECT_TRUE(w.dark({540, 1200}));

    label.setAlignment(HorizontalAlign::Left, VerticalAlign::Top);
    w.draw();
    // The text must now reach the left 260 units of the upper half, y 860 to 960.
    int leftTop = 0;
    for (float x = 140; x < 400; x += 4) {
        for (float y = 860; y < 960; y += 4) leftTop += w.dark({x, y}) ? 0 : 1;
    }
    EXPECT_GT(leftTop, 20);
}

TEST(TreePainter, DevanagariTextIsShapedWithItsFont) {
    using platform::render::TextCache;
    EXPECT_TRUE(TextCache::needsDevanagari("नमस्ते"));
    EXPECT_TRUE(TextCache::needsDevanagari("Play ₹10 खेलें"));
    EXPECT_FALSE(TextCache::needsDevanagari("Ludo ₹10 — ok"));
    EXPECT_FALSE(TextCache::needsDevanagari(""));

    PaintWorld w;
    platform::render::TextStyle style;
    style.pixelSize = 40;
    const platform::render::Texture* word = w.texts->get("क्षत्रिय", style);
    ASSERT_NE(word, nullptr);
    EXPECT_GT(word->width, 40);
    // Shaping joins the conjuncts: the word is narrower than its letters one by one.
    int separate = 0;
    for (const char* part : {"क", "्", "ष", "त", "्", "र", "ि", "य"}) {
        // A part that yields no texture adds nothing to the sum, which only makes the comparison
        // below harder to pass.
        if (const auto* t = w.texts->get(part, style)) separate += t->width;
    }
    EXPECT_LT(word->width, separate);
}

TEST(TreePainter, TextsTheLastFrameDidNotUseCanBeLetGo) {
    PaintWorld w;
    platform::render::TextStyle style;
    style.pixelSize = 30;
    ASSERT_NE(w.texts->get("Old screen", style), nullptr);
    w.texts->endFrame();
    ASSERT_NE(w.texts->get("New screen", style), nullptr);
    w.texts->endFrame();
    const auto loads = w.texts->loads();
    // The last finished frame used only "New screen", so "Old screen" is dropped and one text
    // stays.
    w.texts->releaseUnused();
    EXPECT_EQ(w.texts->size(), 1u);
    // The counter must move on a release too, although no text was fetched in between.
    EXPECT_NE(w.texts->loads(), loads);
    EXPECT_NE(w.texts->get("Old screen", style), nullptr);  // drawn again (fonts reopened)
}

TEST(TreePainter, ButtonLooksFollowItsState) {
    PaintWorld w;
    Node& node = boxAt(w.stage.root(), "button", kCentre, {400, 200});
    node.addComponent<Image>("Test/white");
    auto& button = node.addComponent<Button>();
    button.setDisabledColor(Color::rgb8(255, 0, 0));
    w.draw();
    EXPECT_EQ(w.at(kCentre).g, 255);

    w.stage.pointerDown(kCentre);
    w.draw();
    // The pressed look darkens the white picture, yet must stay clearly lighter than black, so a
    // range is checked and not an exact shade.
    const int pressed = w.at(kCentre).g;
    EXPECT_LT(pressed, 230);
    EXPECT_GT(pressed, 150);
    // The pointer is released before the button is disabled, so that the last look does not come
    // from a press still held.
    w.stage.pointerUp(kCentre);

    button.setInteractable(false);
    w.draw();
    EXPECT_EQ(w.at(kCentre).r, 255);
    EXPECT_EQ(w.at(kCentre).g, 0);
}

TEST(TreePainter, InputFieldShowsTextPlaceholderAndBlinkingCaret) {
    PaintWorld w;
    Node& node = boxAt(w.stage.root(), "field", kCentre, {800, 120});
    node.addComponent<Image>().setColor(Color::white());
    auto& field = node.addComponent<InputField>();
    field.setPlaceholder("Name");
    w.draw();
    const std::size_t withPlaceholder = w.list.triangleCount();
    // The background and the text are one quad each, and a quad is two triangles.
    EXPECT_EQ(withPlaceholder, 4u);  // background and text

    w.stage.setFocus(&field);
    w.painter->paint(w.stage, w.box, w.loop.time(), w.list);
    const std::size_t caretShown = w.list.triangleCount();
    // Half a second takes the caret from one phase of its blink to the other. The later paint goes
    // into a list of its own, and the earlier count is already stored.
    w.loop.advance(platform::Seconds(0.5));
    platform::render::DrawList later;
    w.painter->paint(w.stage, w.box, w.loop.time(), later);
    EXPECT_NE(caretShown, later.triangleCount());  // the caret blinks, so the frame changes

    field.setContentType(InputField::ContentType::Password);
    field.setText("secret");
    w.draw();
    EXPECT_FALSE(w.list.empty());
}

TEST(TreePainter, OpenDropdownListIsDrawnOnTopAndRecorded) {
    PaintWorld w;
    Node& node = boxAt(w.stage.root(), "choice", {540, 400}, {600, 100});
    auto& dropdown = node.addComponent<Dropdown>();
    dropdown.setOptions({"Two players", "Three players", "Four players"});
    // Something drawn later that the list must cover.
    boxAt(w.stage.root(), "cover", {540, 600}, {1000, 300}).addComponent<Image>().setColor(kRed);
    w.draw();
    EXPECT_FALSE(w.painter->openDropdown().has_value());

    dropdown.click();
    ASSERT_TRUE(dropdown.expanded());
    w.draw();
    const auto& open = w.painter->openDropdown();
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->rows, 3);
    // The box ends at y = 450. Rows as tall as the box would run from there to 750, so 500 falls
    // in the first, 720 in the third and 800 below the list.
    EXPECT_EQ(open->rowAt({540, 500}), 0);
    EXPECT_EQ(open->rowAt({540, 720}), 2);
    EXPECT_EQ(open->rowAt({540, 800}), -1);
    // The cover spans 40 to 1040 across but the dropdown only 240 to 840, so x = 100 shows the
    // cover and x = 800 the list. The red cover has no blue, so blue at 800 can only come from a
    // row.
    EXPECT_EQ(w.at({100, 600}).r, 255);  // the cover beside the list
    EXPECT_EQ(w.at({800, 600}).b, 255);  // a list row over the cover
}

TEST(TreePainter, UnchangedTreeGivesAnEqualDrawList) {
    PaintWorld w;
    Image& image = square(w);
    boxAt(w.stage.root(), "label", {540, 300}, {600, 100}).addComponent<Label>("Hello");
    platform::render::DrawList a, b;
    // The loop is not advanced between the paints, so both get the same time and a difference can
    // come only from the tree.
    w.painter->paint(w.stage, w.box, w.loop.time(), a);
    w.painter->paint(w.stage, w.box, w.loop.time(), b);
    EXPECT_TRUE(a == b);

    image.setColor(kRed);
    w.painter->paint(w.stage, w.box, w.loop.time(), b);
    EXPECT_FALSE(a == b);

    // The colour goes back to white first, so that only the position differs from the first list.
    // One unit is a quarter of a pixel, and even that must make the lists unequal.
    image.setColor(Color::white());
    image.node().setPosition({541, 960});
    w.painter->paint(w.stage, w.box, w.loop.time(), b);
    EXPECT_FALSE(a == b);
}
