#include <gtest/gtest.h>

#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;
using namespace std::chrono_literals;

namespace {

// Frames of 0.01 s so that the 0.1 s wait can be observed on both sides.
struct GroupWorld {
    platform::FakeClock clock{platform::Seconds(0.01)};
    platform::FrameLoop loop{clock};
    Stage stage{loop};
    BetterToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    platform::Subscription sub;

    GroupWorld() {
        Node& n = stage.root().addChild("players");
        group = &n.addComponent<BetterToggleGroup>();
        for (const char* name : {"2playerToggle", "3playerToggle", "4playerToggle"}) {
            toggles.push_back(&n.addChild(name).addComponent<Toggle>());
        }
        sub = group->OnChange.subscribe([this](Toggle& t) { changes.push_back(t.node().name()); });
    }
    std::vector<bool> states() const {
        std::vector<bool> s;
        for (auto* t : toggles) s.push_back(t->isOn());
        return s;
    }
};

}  // namespace

TEST(BetterToggleGroup, ReportsTheToggleThatIsOnAfterAWait) {
    GroupWorld w;
    EXPECT_TRUE(w.group->select("3playerToggle"));
    EXPECT_EQ(w.states(), (std::vector<bool>{false, true, false}));
    w.loop.advance(0.09s);
    EXPECT_TRUE(w.changes.empty());
    w.loop.advance(0.02s);
    EXPECT_EQ(w.changes, (std::vector<std::string>{"3playerToggle"}));

    // Selecting the toggle that is already on raises nothing.
    EXPECT_TRUE(w.group->select("3playerToggle"));
    w.loop.advance(0.5s);
    EXPECT_EQ(w.changes.size(), 1u);

    // A click turns the clicked one on and the others off; a click on the
    // one that is on keeps it on.
    w.toggles[0]->click();
    EXPECT_EQ(w.states(), (std::vector<bool>{true, false, false}));
    w.toggles[0]->click();
    EXPECT_TRUE(w.toggles[0]->isOn());
    w.loop.advance(0.2s);
    EXPECT_EQ(w.changes, (std::vector<std::string>{"3playerToggle", "2playerToggle"}));

    EXPECT_FALSE(w.group->select("9playerToggle"));
    EXPECT_EQ(w.states(), (std::vector<bool>{true, false, false}));
}

TEST(BetterToggleGroup, ReportsWhatIsOnWhenTheWaitEnds) {
    GroupWorld w;
    w.toggles[0]->setIsOn(true);
    w.loop.advance(0.05s);
    w.toggles[2]->setIsOn(true);  // two turn-ons: two reports, both of the current choice
    w.loop.advance(0.2s);
    EXPECT_EQ(w.changes, (std::vector<std::string>{"4playerToggle", "4playerToggle"}));

    // Nothing on when the wait ends: nothing raised.
    w.changes.clear();
    w.toggles[1]->setIsOn(true);
    w.group->setAllTogglesOff();
    w.loop.advance(0.2s);
    EXPECT_TRUE(w.changes.empty());

    // A destroyed group reports nothing.
    w.toggles[1]->setIsOn(true);
    w.group->node().destroy();
    w.loop.advance(0.2s);
    EXPECT_TRUE(w.changes.empty());
}

TEST(Toggle, ValueChangesAndGraphicFollow) {
    uitest::World w;
    Node& n = w.stage.root().addChild("sound");
    Node& check = n.addChild("check");
    auto& t = n.addComponent<Toggle>();
    t.setGraphic(&check);
    EXPECT_FALSE(check.activeSelf());
    std::vector<bool> seen;
    auto sub = t.onValueChanged.subscribe([&](bool on) { seen.push_back(on); });
    t.click();
    t.click();  // no group: a click turns it off again
    t.setIsOn(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    t.setInteractable(false);
    t.click();
    EXPECT_FALSE(t.isOn());
    t.setIsOn(true);  // code may still set it
    EXPECT_TRUE(check.activeSelf());
}

TEST(BetterToggleGroup, MembersMayBeDeeperAndGroupsNest) {
    uitest::World w;
    Node& list = w.stage.root().addChild("themes");
    auto& group = list.addComponent<BetterToggleGroup>();
    std::vector<Toggle*> rows;
    for (const char* name : {"classic", "wood", "space"}) {
        rows.push_back(&list.addChild("row").addChild(name).addComponent<Toggle>());
    }
    // A group of its own inside a row: not a member of the outer group.
    Node& inner = list.child(0)->addChild("sizes");
    inner.addComponent<BetterToggleGroup>();
    auto& small = inner.addChild("small").addComponent<Toggle>();

    EXPECT_EQ(rows[1]->group(), &group);
    EXPECT_NE(small.group(), &group);
    ASSERT_TRUE(group.select("wood"));
    small.setIsOn(true);
    EXPECT_TRUE(rows[1]->isOn());  // the inner group leaves the outer one alone
    rows[2]->click();
    EXPECT_FALSE(rows[1]->isOn());
    EXPECT_TRUE(small.isOn());
    EXPECT_EQ(group.firstOn(), rows[2]);
    EXPECT_FALSE(group.select("small"));
}
