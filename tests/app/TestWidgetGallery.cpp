// Every kind of widget drawn once with the built-in content on SDL's dummy
// video driver, saved as widget-gallery.png in the build folder for people
// to look at (not compared pixel by pixel).

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/render/CatalogueSprites.h"
#include "platform/render/FrontEnd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"

using namespace platform;
using namespace platform::ui;

namespace {

// With the anchor at {0, 0}, the position counts from the parent's corner and the size delta is
// the full size. For example, the progress fill at {200, 20} sits in the middle of its 400 by 40
// track.
Node& place(Node& parent, const char* name, Vec2 centre, Vec2 size) {
    Node& n = parent.addChild(name);
    n.setAnchor({0, 0});
    n.setPosition(centre);
    n.setSizeDelta(size);
    return n;
}

// Returns the label so that a caller can go on to set its font, as the title and the button
// captions do.
Label& text(Node& parent, std::string value, float size, Color color = Color::white()) {
    Node& n = parent.addChild("Text");
    auto& label = n.addComponent<Label>(std::move(value));
    label.setFontSize(size);
    label.setColor(color);
    return label;
}

Button& button(Node& root, const char* name, Vec2 at, const char* caption) {
    Node& n = place(root, name, at, {300, 94});
    n.addComponent<Image>("Ui/button-primary");
    text(n, caption, 40).setFont("bold");
    return n.addComponent<Button>();
}

Toggle& toggle(Node& root, const char* name, Vec2 at, bool on) {
    Node& n = place(root, name, at, {160, 92});
    n.addComponent<Image>("Ui/toggle-off");
    // The "on" picture lies on a child above the "off" picture of the node itself. The toggle is
    // told of that child so that its state can decide which of the two is seen.
    Node& knob = n.addChild("On");
    knob.addComponent<Image>("Ui/toggle-on");
    auto& t = n.addComponent<Toggle>();
    t.setGraphic(&knob);
    t.setIsOn(on);
    return t;
}

InputField& field(Node& root, const char* name, Vec2 at, const char* placeholder) {
    Node& n = place(root, name, at, {620, 96});
    // An Image without a picture name, given only a colour, serves as the plain backing of the
    // field.
    n.addComponent<Image>().setColor(Color::rgb8(250, 248, 255));
    auto& f = n.addComponent<InputField>();
    f.setPlaceholder(placeholder);
    return f;
}

}  // namespace

TEST(WidgetGallery, EveryWidgetKindIsDrawn) {
    auto catalogue = content::BuiltInCatalogue::open(content::builtInContentFolder());
    ASSERT_TRUE(catalogue) << catalogue.error();
    FakeClock clock;
    FrameLoop loop(clock);
    Stage stage(loop);
    Node& root = stage.root();
    root.addChild("Background").addComponent<Image>("Lobby/background");

    text(place(root, "Title", {540, 90}, {1000, 100}), "Widgets", 64).setFont("bold");

    button(root, "Normal", {200, 230}, "Play");
    // Kept by reference because the press is made only after the first frame, near the end of the
    // test.
    Button& pressed = button(root, "Pressed", {540, 230}, "Pressed");
    button(root, "Disabled", {880, 230}, "Disabled").setInteractable(false);

    toggle(root, "ToggleOn", {130, 370}, true);
    toggle(root, "ToggleOff", {320, 370}, false);
    Node& check = place(root, "Check", {480, 370}, {80, 80});
    check.addComponent<Image>("Ui/check-on");

    auto& progress = place(root, "Progress", {800, 370}, {400, 40});
    progress.addComponent<Image>("Ui/progress-track");
    // The fill is 392 by 30 inside a 400 by 40 track, which leaves a rim of 4 units at each end
    // and 5 above and below.
    Node& fill = place(progress, "Fill", {200, 20}, {392, 30});
    auto& fillImage = fill.addComponent<Image>("Ui/progress-fill");
    fillImage.setFillAmount(0.6f);

    InputField& name = field(root, "Name", {360, 500}, "Your name");
    name.setText("Player 1");
    field(root, "Mail", {360, 620}, "E-mail");
    InputField& password = field(root, "Password", {360, 740}, "Password");
    password.setContentType(InputField::ContentType::Password);
    password.setText("hunter22");

    Node& ring = place(root, "Timer", {850, 620}, {200, 200});
    auto& ringImage = ring.addComponent<Image>("Board/timer-ring");
    ringImage.setFillMethod(FillMethod::Radial360);
    // A radial fill of 0.7 covers 0.7 × 360 = 252 degrees of the ring. The die below shares the
    // ring's centre and is half its width, so it sits inside.
    ringImage.setFillAmount(0.7f);
    Node& dice = place(root, "Dice", {850, 620}, {100, 100});
    dice.addComponent<Image>("Dice/5");
    dice.setRotation(20);

    // A scrolling list of rows, clipped to its viewport.
    Node& viewport = place(root, "List", {300, 1060}, {520, 420});
    viewport.addComponent<Image>().setColor(Color::rgb8(0, 0, 0, 90));
    auto& scroll = viewport.addComponent<ScrollView>();
    Node& content = viewport.addChild("Content");
    scroll.setContent(&content);
    auto& list = viewport.addComponent<ListView>();
    // Rows repeat every 96 + 8 = 104 units. Thirty of them need 30 × 96 + 29 × 8 = 3112 units, far
    // more than the viewport's 420, so there is something to scroll.
    list.setRowHeight(96);
    list.setSpacing(8);
    // The factory makes a row with an empty label and the binder writes its text later. The binder
    // uses the label it finds without a null check, so each row made here must contain one.
    list.setRowFactory([](Node& parent) -> Node& {
        Node& row = parent.addChild("Row");
        row.addComponent<Image>("Ui/pill");
        text(row, "", 36);
        return row;
    });
    list.setRowBinder([](Node& row, std::size_t index) {
        // Indexes start at 0 and the captions at 1, so index 0 reads "Table 1".
        row.getComponentInChildren<Label>()->setText("Table " + std::to_string(index + 1));
    });
    // The count comes after the height, factory and binder, so that these are in place when rows
    // are needed.
    list.setItemCount(30);
    scroll.scrollBy({0, -60});

    // A carousel of game cards; each cell's look follows its distance.
    Node& strip = place(root, "Cards", {540, 1540}, {1080, 420});
    // The carousel only supplies positions here. The cells are placed by hand in the loop below,
    // once, so they would not follow a later move.
    auto& carousel = strip.addComponent<Carousel>();
    const char* cards[] = {"Card/classic", "Card/turbo", "Card/friends", "Card/computer",
                           "Card/pass-and-play"};
    carousel.setItemCount(5);
    carousel.jumpTo(1);
    for (int i = 0; i < 5; ++i) {
        // Turns the position into a distance from the middle, counted in cells. A position of 0.5
        // gives x = 0 and a centre at 540; one interval more gives x = 1 and a centre at 840.
        const float x = (carousel.cellPosition(i) - 0.5f) / carousel.cellInterval();
        // At x = 2.5 the centre is 540 + 750 = 1290, and a card shrunk to 204 wide starts at 1188,
        // beyond the strip's 1080. Skipped cards could not be seen anyway.
        if (x < -2.5f || x > 2.5f) continue;
        Node& cell = place(strip, "Cell", {540 + 300 * x, 210}, {240, 295});
        cell.addComponent<Image>(cards[i]);
        cell.setScale(i == carousel.selectedIndex() ? 1.15f : 0.85f);
        cell.setOpacity(i == carousel.selectedIndex() ? 1.0f : 0.6f);
    }

    // Devanagari vowel signs and joined letters, a dash and the rupee sign in one label need
    // glyphs and shaping that the Latin captions do not.
    text(place(root, "Hindi", {760, 880}, {560, 100}), "नमस्ते दुनिया — ₹100 जीतें", 44);

    Node& choice = place(root, "Choice", {800, 1000}, {400, 90});
    choice.addComponent<Image>().setColor(Color::rgb8(250, 248, 255));
    auto& dropdown = choice.addComponent<Dropdown>();
    dropdown.setOptions({"2 Players", "3 Players", "4 Players"});
    // The value is an index from 0, so 2 picks "4 Players".
    dropdown.setValue(2);

    render::WindowOptions options;
    options.display = render::Display::Headless;
    options.width = 540;
    options.height = 960;
    auto window = render::Window::open(options);
    ASSERT_TRUE(window) << window.error();
    platform::render::CatalogueSprites sprites(*catalogue);
    render::FrontEnd frontEnd(loop, stage, **window, &sprites, render::FontFiles::system());

    loop.tick();
    // The press, the focus and the dropdown click come between the two frames, so the second one,
    // which is saved, shows their effect. No release follows, which is why the button still counts
    // as pressed at the end.
    stage.pointerDown(pressed.node().localToCanvas().apply({0, 0}));
    stage.setFocus(&name);
    dropdown.click();
    const std::string path = std::string(LUDO_TEST_OUTPUT) + "/widget-gallery.png";
    // Without this, a picture from an earlier run would satisfy the exists check below.
    std::filesystem::remove(path);
    bool saved = false;
    frontEnd.requestScreenshot(path, [&](const Status& s) { saved = s.ok(); });
    loop.tick();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(pressed.pressed());
    EXPECT_TRUE(std::filesystem::exists(path));
}
