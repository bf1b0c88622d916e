/*
 * Loads a three-tab layout from JSON text into a stage on a fake clock and checks that the
 * selection, the look of the tabs, the visible panels and the raised events agree. The fixture
 * loads the layout, finds the view, subscribes and only then runs a frame, so the selection made
 * at start is recorded too. Tests act through buttons or the view and compare the recorded events
 * with selectedLook(), which reads the widgets themselves. The last test loads a faulty layout
 * without the fixture and reads the error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/TabView.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;

namespace {

// Three tabs over three panels; the second is chosen at start.
constexpr std::string_view kLayout = R"({
  "name": "Kyc",
  "components": [{ "type": "TabView", "tabParent": "tabs", "selectedTab": "Aadhar",
                   "selectedSprite": "Ui/tab-on", "unselectedSprite": "Ui/tab-off",
                   "selectedSpriteColor": "#ff0000", "unselectedSpriteColor": "#808080",
                   "selectedFontColor": "#ffffff", "unselectedFontColor": "#000000" }],
  "children": [
    { "name": "tabs", "children": [
      { "name": "Pancard", "components": [{ "type": "Image" }, { "type": "Button" },
                                          { "type": "Tab", "panel": "panPanel" }],
        "children": [{ "name": "caption", "components": [{ "type": "Label", "text": "PAN" }] }] },
      { "name": "Aadhar", "components": [{ "type": "Image" }, { "type": "Button" },
                                         { "type": "Tab", "panel": "aadharPanel" }],
        "children": [{ "name": "caption", "components": [{ "type": "Label", "text": "Aadhaar" }] }] },
      { "name": "Bank", "components": [{ "type": "Image" }, { "type": "Button" },
                                       { "type": "Tab", "panel": "bankPanel" }],
        "children": [{ "name": "caption", "components": [{ "type": "Label", "text": "Bank" }] }] }
    ] },
    { "name": "panels", "children": [
      { "name": "panPanel" }, { "name": "aadharPanel" }, { "name": "bankPanel" } ] }
  ]
})";

// Counts the refreshes that reach the panel, so a call passed on by a Tab can be told from none.
class CountingPanel : public Panel {
  public:
    void UpdateData() override { ++updates; }
    int updates = 0;
};

// Members are destroyed in reverse order: sub goes before the clicked list its callback writes to,
// and before w, which holds the stage. The callback captures this, so a fixture must stay where it
// was built.
struct Fixture {
    uitest::World w;
    Node* root = nullptr;
    TabView* view = nullptr;
    std::vector<std::string> clicked;
    platform::Subscription sub;

    Fixture() {
        auto loaded = LayoutLoader().loadText(kLayout, "kyc.json", w.stage.root());
        EXPECT_TRUE(loaded) << loaded.error();
        root = *loaded;
        view = root->getComponent<TabView>();
        // Subscribe before the first frame: the selection made at start raises the event as well,
        // which is why the expected lists begin with "Aadhar".
        sub =
            view->OnTabClickEvent.subscribe([this](Tab& t) { clicked.push_back(t.node().name()); });
        w.frames(1);  // start: the chosen tab is selected
    }
    // The result is dereferenced at once, so the name has to be one from kLayout.
    Tab& tab(std::string_view name) { return *find<Tab>(*root, name); }
    bool shown(std::string_view panel) { return findNode(*root, panel)->activeSelf(); }
    // The one tab whose look is selected, "" when none or several are.
    std::string selectedLook() {
        std::string found;
        for (Tab* t : view->tabs()) {
            // The sprite decides whether a tab counts as selected. The four checks below demand
            // that the image colour, the label colour, the button and the panel agree with it, so
            // a look that is only half applied fails here.
            const bool on = t->image->sprite() == "Ui/tab-on";
            EXPECT_EQ(on, t->image->color() == Color::rgb8(255, 0, 0));
            EXPECT_EQ(on, t->text->color() == Color::white());
            EXPECT_EQ(on, !t->button()->interactable());
            EXPECT_EQ(on, t->panel->activeSelf());
            // A second selected tab turns the result into "several", which matches no tab name, so
            // the caller's comparison fails.
            if (on) found = found.empty() ? t->node().name() : "several";
        }
        return found;
    }
};

}  // namespace

TEST(TabView, StartsOnTheConfiguredTabWithTheSelectedLook) {
    Fixture f;
    EXPECT_EQ(f.view->getSelectedTab(), &f.tab("Aadhar"));
    EXPECT_EQ(f.selectedLook(), "Aadhar");
    EXPECT_EQ(f.clicked, (std::vector<std::string>{"Aadhar"}));
    // The tab found its own picture and the label among its children.
    EXPECT_EQ(f.tab("Pancard").text->text(), "PAN");
    EXPECT_EQ(f.tab("Pancard").button()->disabledColor(), Color::white());
    EXPECT_EQ(f.tab("Bank").image->sprite(), "Ui/tab-off");
}

// Every case gets a fresh fixture that already has Aadhar selected, so a request that is refused
// leaves just that first event in the list.
TEST(TabView, ClicksAndOpeningByNameOrIndexMoveTheSelection) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> act;
        const char* selected;  // afterwards
        std::vector<std::string> raised;
    };
    // Indexes count from 0, so 2 is Bank and 3 is the first one past the end. The null case is
    // judged by look and events only, not by getSelectedTab().
    const std::vector<Case> cases = {
        {"click on another tab",
         [](Fixture& f) { f.tab("Bank").button()->click(); },
         "Bank",
         {"Aadhar", "Bank"}},
        {"click on the chosen tab: its button is not usable",
         [](Fixture& f) { f.tab("Aadhar").button()->click(); },
         "Aadhar",
         {"Aadhar"}},
        {"by name",
         [](Fixture& f) { f.view->tabOpenByName("Pancard"); },
         "Pancard",
         {"Aadhar", "Pancard"}},
        {"by a name no tab has: nothing changes",
         [](Fixture& f) { f.view->tabOpenByName("Passport"); },
         "Aadhar",
         {"Aadhar"}},
        {"by a name that differs in case: nothing changes",
         [](Fixture& f) { f.view->tabOpenByName("bank"); },
         "Aadhar",
         {"Aadhar"}},
        {"by index", [](Fixture& f) { f.view->tabOpenByIndex(2); }, "Bank", {"Aadhar", "Bank"}},
        {"by an index past the end: nothing changes",
         [](Fixture& f) { f.view->tabOpenByIndex(3); },
         "Aadhar",
         {"Aadhar"}},
        {"a null tab is remembered and changes no look",
         [](Fixture& f) { f.view->tabSelect(nullptr); },
         "Aadhar",
         {"Aadhar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.act(f);
        EXPECT_EQ(f.selectedLook(), c.selected);
        EXPECT_EQ(f.clicked, c.raised);
    }
}

TEST(TabView, DeselectingAllHidesEveryPanelAndATabAsksItsPanelToRefresh) {
    Fixture f;
    // Added after the first frame, so the count of 1 also shows that a tab reaches a Panel that
    // arrived after start.
    auto& panel = findNode(*f.root, "bankPanel")->addComponent<CountingPanel>();
    // Bank is not the chosen tab here: a refresh does not depend on the selection.
    f.tab("Bank").updateData();
    f.tab("Pancard").updateData();  // a panel node without a Panel: nothing
    EXPECT_EQ(panel.updates, 1);

    f.view->deselectAllTab();
    EXPECT_FALSE(f.shown("panPanel") || f.shown("aadharPanel") || f.shown("bankPanel"));
    // The call repeats the checks on each tab, so an empty result also means that the buttons are
    // usable again.
    EXPECT_EQ(f.selectedLook(), "");
}

TEST(TabView, LayoutErrorsNameTheMissingTab) {
    uitest::World w;
    // This view has no tabs, so the configured name cannot match. The error is prefixed with the
    // source name passed here, then the node and the component.
    auto bad = LayoutLoader().loadText(
        R"({"name": "V", "components": [{"type": "TabView", "selectedTab": "nope"}]})", "v.json",
        w.stage.root());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "v.json: V: TabView: selectedTab \"nope\" is not a tab of the view");
}
