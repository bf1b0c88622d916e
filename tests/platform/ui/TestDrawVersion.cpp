// The stage's drawVersion, which the renderer trusts to know when the tree
// must be painted again: every setter of drawn state moves it, setting the
// value a thing already has does not.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;

namespace {

// One of every widget the renderer draws, on the nodes of a panel that fills
// the canvas.
struct Screen : uitest::World {
    // The World base is built first, so the stage already exists when these initialisers run. They
    // run in declaration order: a node must stay above the members that hang something on it, as
    // viewport does for view and content.
    Node& panel = stage.root().addChild("panel");
    Node& box = panel.addChild("box");
    Node& other = panel.addChild("other");
    Image& image = box.addComponent<Image>("Lobby/coin");
    Label& label = panel.addChild("label").addComponent<Label>("Ludo");
    InputField& field = panel.addChild("field").addComponent<InputField>();
    Node& check = panel.addChild("check");
    Toggle& toggle = panel.addChild("toggle").addComponent<Toggle>();
    Dropdown& dropdown = panel.addChild("dropdown").addComponent<Dropdown>();
    Scrollbar& bar = panel.addChild("bar").addComponent<Scrollbar>();
    Node& viewport = panel.addChild("viewport");
    ScrollView& view = viewport.addComponent<ScrollView>();
    Node& content = viewport.addChild("content");
    Button& button = panel.addChild("button").addComponent<Button>();

    Screen() {
        // Anchors are left at their default, stretched over the parent, so the delta is added to
        // the panel's size: on the 1080×1920 canvas both boxes come out 1180×2020.
        for (Node* n : {&box, &other}) n->setSizeDelta({100, 100});
        toggle.setGraphic(&check);
        dropdown.setOptions({"Classic", "Turbo"});
        viewport.setAnchor({0, 0});
        // The anchor is now a single point, so this is the real size. The content below is made
        // taller than it, which gives the scrolling rows a distance to move.
        viewport.setSizeDelta({400, 400});
        view.setContent(&content);
        content.setSizeDelta({400, 1200});
        // Centred on the canvas, the button covers x 440 to 640 and y 910 to 1010, so a press at
        // (540, 960) lands on it. It is also the panel's last child and thus lies above the
        // stretched widgets; a sibling added after it could take the press.
        button.node().setAnchor({0.5f, 0.5f});
        button.node().setSizeDelta({200, 100});
        // One frame runs before a test reads the version, so that first-frame work is not mistaken
        // for the change under test.
        frames(1);
    }
};

// One row of the table below: `what` labels a failure, `apply` makes the change on a Screen it may
// alter freely.
struct Change {
    const char* what;
    std::function<void(Screen&)> apply;
};

// Each row has to set something that differs from what Screen starts with, otherwise the version
// rightly stays put and the row fails. The order rows show this: box starts at index 0 and goes
// last, other starts at 1 and goes to 0. A new setter of drawn state needs a row here.
const Change kChanges[] = {
    // nodes
    {"position",
     [](Screen& s) {
         s.box.setPosition({10, 20});
     }},
    {"size",
     [](Screen& s) {
         s.box.setSizeDelta({50, 60});
     }},
    {"size by setSize",
     [](Screen& s) {
         // Unlike the row above, this asks for a final size. Under stretched anchors the stored
         // delta becomes 70 - 1080 = -1010 by 80 - 1920 = -1840.
         s.box.setSize({70, 80});
     }},
    {"anchors",
     [](Screen& s) {
         // The far anchor moves from (1, 1) to (0.5, 0.5), so the box shrinks to 540 + 100 = 640
         // by 960 + 100 = 1060 although its delta is untouched.
         s.box.setAnchors({0, 0}, {0.5f, 0.5f});
     }},
    {"pivot",
     [](Screen& s) {
         s.box.setPivot({0, 0});
     }},
    {"scale", [](Screen& s) { s.box.setScale(1.5f); }},
    {"rotation", [](Screen& s) { s.box.setRotation(30); }},
    {"opacity", [](Screen& s) { s.box.setOpacity(0.5f); }},
    {"clipping", [](Screen& s) { s.box.setClipChildren(true); }},
    {"hidden", [](Screen& s) { s.box.setActive(false); }},
    {"order", [](Screen& s) { s.box.setAsLastSibling(); }},
    {"sibling index", [](Screen& s) { s.other.setSiblingIndex(0); }},
    {"new parent", [](Screen& s) { s.box.setParent(s.other); }},
    {"child added", [](Screen& s) { s.box.addChild("new"); }},
    {"node destroyed", [](Screen& s) { s.other.destroy(); }},
    // components
    {"component added", [](Screen& s) { s.other.addComponent<Image>(); }},
    {"component disabled", [](Screen& s) { s.image.setEnabled(false); }},
    {"component destroyed", [](Screen& s) { s.image.destroy(); }},
    // pictures and texts
    {"sprite", [](Screen& s) { s.image.setSprite("Lobby/chip"); }},
    {"picture colour", [](Screen& s) { s.image.setColor(Color::rgb8(255, 0, 0)); }},
    {"fill amount", [](Screen& s) { s.image.setFillAmount(0.5f); }},
    {"fill method", [](Screen& s) { s.image.setFillMethod(FillMethod::Radial360); }},
    {"aspect", [](Screen& s) { s.image.setAspect(AspectMode::Preserve); }},
    {"text", [](Screen& s) { s.label.setText("Tavolin"); }},
    {"text colour", [](Screen& s) { s.label.setColor(Color::black()); }},
    {"font", [](Screen& s) { s.label.setFont("bold"); }},
    {"font size", [](Screen& s) { s.label.setFontSize(50); }},
    {"alignment",
     [](Screen& s) { s.label.setAlignment(HorizontalAlign::Left, VerticalAlign::Top); }},
    {"wrapping", [](Screen& s) { s.label.setWrap(TextWrap::NoWrap); }},
    // input fields
    {"typed text", [](Screen& s) { s.field.type("a"); }},
    {"field text", [](Screen& s) { s.field.setText("abc"); }},
    {"placeholder", [](Screen& s) { s.field.setPlaceholder("Name"); }},
    {"field text colour", [](Screen& s) { s.field.setTextColor(Color::white()); }},
    {"password", [](Screen& s) { s.field.setContentType(InputField::ContentType::Password); }},
    {"focus", [](Screen& s) { s.stage.setFocus(&s.field); }},
    // selectables
    {"not interactable", [](Screen& s) { s.button.setInteractable(false); }},
    {"disabled colour", [](Screen& s) { s.button.setDisabledColor(Color::clear()); }},
    {"pressed",
     [](Screen& s) {
         s.stage.pointerDown({540, 960});
     }},
    {"toggled", [](Screen& s) { s.toggle.setIsOn(true); }},
    // drop-downs
    {"opened", [](Screen& s) { s.dropdown.click(); }},
    {"chosen", [](Screen& s) { s.dropdown.setValue(1); }},
    {"options",
     [](Screen& s) {
         s.dropdown.setOptions({"Two", "Three", "Four"});
     }},
    // scrolling
    {"scrolled", [](Screen& s) { s.view.setVerticalNormalizedPosition(0.5f); }},
    {"bar value", [](Screen& s) { s.bar.setValue(0.5f); }},
    {"bar value kept quiet", [](Screen& s) { s.bar.setValueSilently(0.25f); }},
    {"bar handle", [](Screen& s) { s.bar.setHandleSize(0.5f); }},
    {"bar direction", [](Screen& s) { s.bar.setDirection(Scrollbar::Direction::Horizontal); }},
};

}  // namespace

TEST(DrawVersion, EveryDrawnChangeMovesIt) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        // A fresh Screen for each row keeps one change from hiding or causing another.
        Screen s;
        const auto before = s.stage.drawVersion();
        change.apply(s);
        // Greater, not merely different: the version has to grow.
        EXPECT_GT(s.stage.drawVersion(), before);
    }
}

TEST(DrawVersion, ComingAndGoingMovesIt) {
    Screen s;
    auto version = s.stage.drawVersion();
    // Compares with the version seen at the previous call and then stores the current one, so each
    // call answers only for the steps since the last. Skipping a call would let two steps share
    // one answer.
    auto moved = [&] {
        const bool m = s.stage.drawVersion() != version;
        version = s.stage.drawVersion();
        return m;
    };
    s.dropdown.click();
    EXPECT_TRUE(moved());
    s.dropdown.choose(1);  // the list closes
    EXPECT_TRUE(moved());
    s.stage.pointerDown({540, 960});
    EXPECT_TRUE(moved());
    s.stage.pointerCancel();  // the pressed look goes
    EXPECT_TRUE(moved());
    // One destroy moves the version twice: here, when the component is marked, and again when the
    // frame ends and the picture is really gone.
    s.image.destroy();
    EXPECT_TRUE(moved());
    s.frames(1);  // the picture, drawn until then, leaves at the end of the frame
    EXPECT_TRUE(moved());
    s.frames(3);  // nothing happens in idle frames
    EXPECT_FALSE(moved());
}

TEST(DrawVersion, AnUnchangedValueLeavesItAlone) {
    Screen s;
    // Read once and compared once at the end, so a single setter that moves the version fails the
    // test without saying which one it was.
    const auto before = s.stage.drawVersion();
    s.box.setPosition(s.box.position());
    s.box.setScale(s.box.scale());
    s.box.setOpacity(s.box.opacity());
    s.box.setOpacity(2.0f);  // clamped to the 1 it has
    s.box.setActive(true);
    s.image.setColor(s.image.color());
    s.image.setSprite("Lobby/coin");
    s.image.setFillAmount(1.5f);  // clamped to the 1 it has
    // From here on the values are the ones Screen starts with: the label's constructor text, the
    // first of the two options, and a view that has not been scrolled.
    s.label.setText("Ludo");
    s.field.setText("");
    s.button.setInteractable(true);
    s.dropdown.setValue(0);
    s.view.setVerticalNormalizedPosition(0);
    EXPECT_EQ(s.stage.drawVersion(), before);
}
