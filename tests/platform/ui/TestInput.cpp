#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;
using uitest::World;

namespace {

// A 200×100 box centred at `centre` on the canvas.
Node& box(Node& parent, const char* name, Vec2 centre) {
    Node& n = parent.addChild(name);
    n.setAnchor({0, 0});
    n.setPivot({0.5f, 0.5f});
    n.setPosition(centre);
    n.setSizeDelta({200, 100});
    return n;
}

struct ClickCount {
    int clicks = 0;
    platform::Subscription sub;
    void watch(Button& b) {
        sub = b.onClick.subscribe([this] { ++clicks; });
    }
};

void tap(Stage& stage, Vec2 p) {
    stage.pointerDown(p);
    stage.pointerUp(p);
}

}  // namespace

TEST(Input, PointerReachesTopmostInteractableWidget) {
    World w;
    Node& root = w.stage.root();
    auto& under = box(root, "under", {300, 300}).addComponent<Button>();
    auto& over = box(root, "over", {350, 300}).addComponent<Button>();  // later sibling: on top
    ClickCount underClicks, overClicks;
    underClicks.watch(under);
    overClicks.watch(over);

    tap(w.stage, {360, 300});  // both cover it
    tap(w.stage, {210, 300});  // only `under`
    EXPECT_EQ(overClicks.clicks, 1);
    EXPECT_EQ(underClicks.clicks, 1);

    // A label on the button routes its click to the button.
    Node& caption = box(over.node(), "caption", {100, 50});
    caption.addComponent<Label>("Play");
    tap(w.stage, {350, 300});
    EXPECT_EQ(overClicks.clicks, 2);

    // A non-interactable button on top blocks (it does not pass the click on).
    over.setInteractable(false);
    tap(w.stage, {360, 300});
    EXPECT_EQ(overClicks.clicks, 2);
    EXPECT_EQ(underClicks.clicks, 1);
    EXPECT_EQ(w.stage.hitTest({360, 300}), nullptr);

    // Hidden: skipped entirely.
    over.node().setActive(false);
    tap(w.stage, {360, 300});
    EXPECT_EQ(underClicks.clicks, 2);

    // A backdrop image blocks everything below it, unless it is not a raycast target.
    Node& backdrop = root.addChild("backdrop");
    auto& shade = backdrop.addComponent<Image>();
    tap(w.stage, {300, 300});
    EXPECT_EQ(underClicks.clicks, 2);
    shade.setRaycastTarget(false);
    tap(w.stage, {300, 300});
    EXPECT_EQ(underClicks.clicks, 3);
}

TEST(Input, ClickNeedsDownAndUpOnTheSameWidget) {
    World w;
    auto& a = box(w.stage.root(), "a", {300, 300}).addComponent<Button>();
    auto& b = box(w.stage.root(), "b", {300, 600}).addComponent<Button>();
    ClickCount ac, bc;
    ac.watch(a);
    bc.watch(b);
    w.stage.pointerDown({300, 300});
    EXPECT_TRUE(a.pressed());
    w.stage.pointerUp({300, 600});
    EXPECT_FALSE(a.pressed());
    EXPECT_EQ(ac.clicks + bc.clicks, 0);
    w.stage.pointerUp({300, 600});  // an up without a down
    EXPECT_EQ(bc.clicks, 0);

    // A press that became a drag ends without a click.
    w.stage.pointerDown({300, 300});
    w.stage.pointerCancel();
    EXPECT_FALSE(a.pressed());
    w.stage.pointerUp({300, 300});
    EXPECT_EQ(ac.clicks, 0);

    // The button is destroyed between down and up.
    w.stage.pointerDown({300, 300});
    a.node().destroy();
    w.frames(1);
    w.stage.pointerUp({300, 300});
    EXPECT_EQ(ac.clicks, 0);
}

TEST(Input, ClippedChildrenOutsideTheViewportAreNotHit) {
    World w;
    Node& viewport = box(w.stage.root(), "viewport", {300, 300});
    viewport.addComponent<ScrollView>();                                  // clips its children
    auto& row = box(viewport, "row", {100, 250}).addComponent<Button>();  // below the viewport
    EXPECT_EQ(w.stage.hitTest({300, 450}), nullptr);
    row.node().setPosition({100, 50});
    EXPECT_EQ(w.stage.hitTest({300, 300}), &row);
}

TEST(Input, TextGoesToTheFocusedField) {
    World w;
    auto& name = box(w.stage.root(), "name", {300, 300}).addComponent<InputField>();
    auto& code = box(w.stage.root(), "code", {300, 600}).addComponent<InputField>();
    code.setReadOnly(true);
    name.setCharacterLimit(4);
    std::vector<std::string> ended;
    auto sub = name.onEndEdit.subscribe([&](const std::string& t) { ended.push_back(t); });

    w.stage.textInput("ignored");  // nothing focused
    tap(w.stage, {300, 300});
    EXPECT_TRUE(name.focused());
    w.stage.textInput("ab");
    w.stage.textInput("cé€x");  // cut at four characters, by code point
    EXPECT_EQ(name.text(), "abcé");
    w.stage.backspace();
    EXPECT_EQ(name.text(), "abc");

    tap(w.stage, {300, 600});  // a read-only field takes no focus; the old one ends
    EXPECT_EQ(w.stage.focused(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    code.type("x");
    EXPECT_EQ(code.text(), "");

    tap(w.stage, {300, 300});
    name.node().setActive(false);  // hiding a focused field drops the focus
    EXPECT_EQ(w.stage.focused(), nullptr);
}
