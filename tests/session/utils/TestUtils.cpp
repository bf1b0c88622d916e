/*
 * Tests the session helpers: components with one current instance per type, map and colour text
 * helpers, the pair logger, and typed lookup of nodes by name. The component tests put nodes on a
 * stage and step it by whole frames, since destruction, the back key and the keep-on-load mark are
 * checked once frames have run. The logging test replaces the shared log sink and has to put it
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/UiTestKit.h"
#include "session/utils/Extensions.h"
#include "session/utils/FindByName.h"
#include "session/utils/Singleton.h"
#include "session/utils/TWExtensions.h"

using namespace LudoGame::utils;
using platform::ui::Node;

namespace {

struct Panel : Singleton<Panel> {
    int hides = 0;
    // Counts the call, then passes it on; without the base call the node would stay active and be
    // hidden again on later frames.
    void hide() override {
        ++hides;
        Singleton<Panel>::hide();
    }
};

// A separate type has its own instance, so it can be shown beside a Panel without replacing it.
struct Other : Singleton<Other> {};

}  // namespace

TEST(Singleton, LaterInstanceWinsAndEarlierLeavesItAlone) {
    uitest::World w;
    auto& first = w.stage.root().addChild("a").addComponent<Panel>();
    EXPECT_EQ(Panel::Instance(), &first);
    auto& second = w.stage.root().addChild("b").addComponent<Panel>();
    EXPECT_EQ(Panel::instance, &second);
    // Destroying the earlier component must not clear the pointer, which by now belongs to the
    // second one.
    first.node().destroy();
    w.frames(1);
    EXPECT_EQ(Panel::instance, &second);
    second.node().destroy();
    w.frames(1);
    EXPECT_EQ(Panel::instance, nullptr);
}

TEST(Singleton, BackKeyHidesEveryShownPanelOnePerFrame) {
    uitest::World w;
    int clicks = 0;
    w.stage.setClickSound([&] { ++clicks; });
    auto& panel = w.stage.root().addChild("panel").addComponent<Panel>();
    auto& other = w.stage.root().addChild("other").addComponent<Other>();
    w.frames(1);
    w.stage.setBackHeld(true);
    // Two panels at one per frame take two frames. The third shows that a panel already hidden is
    // not hidden again, which keeps hides at 1 and clicks at 2.
    w.frames(3);
    EXPECT_EQ(panel.hides, 1);  // hidden panels no longer update
    EXPECT_FALSE(panel.node().activeSelf());
    EXPECT_FALSE(other.node().activeSelf());
    EXPECT_EQ(clicks, 2);
    panel.show();  // still held: hidden again on the next frame
    // show() clicks at once, before a frame has run, taking the count from 2 to 3.
    EXPECT_EQ(clicks, 3);
    w.frames(1);
    EXPECT_EQ(panel.hides, 2);
    w.stage.setBackHeld(false);
    panel.show();
    w.frames(3);
    EXPECT_TRUE(panel.node().activeSelf());
    EXPECT_EQ(panel.hides, 2);
}

TEST(Singleton, DontDestroyMarksTheNodeAtStart) {
    uitest::World w;
    auto& kept = w.stage.root().addChild("store").addComponent<Other>();
    // The flag is read when the component starts, in its first frame, so setting it after
    // addComponent is still in time.
    kept.isDontDestroy = true;
    EXPECT_FALSE(kept.node().keepOnLoad());
    w.frames(1);
    EXPECT_TRUE(kept.node().keepOnLoad());
}

TEST(TWExtensions, AppendReplacesAndAdds) {
    std::map<std::string, std::string> first{{"a", "0"}, {"b", "2"}};
    const std::map<std::string, std::string> second{{"a", "1"}};
    TWExtensions::Append(first, &second);
    EXPECT_EQ(first, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    // A null second map changes nothing; the cast gives the null pointer the map's type.
    TWExtensions::Append(first, static_cast<const decltype(first)*>(nullptr));
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(TWExtensions::Color("up", "#00aa00"), "<color='#00aa00'>up</color>");
}

TEST(Extensions, PrintLogsOneLinePerPairAndMasksSecrets) {
    std::vector<std::string> lines;
    platform::Log::setSink(
        [&](platform::Log::Level, std::string_view l) { lines.emplace_back(l); });
    platform::Log::setEnabled(true);
    Extensions::Print(std::map<std::string, std::string>{{"user", "ann"}, {"password", "pw"}});
    platform::Log::setEnabled(false);
    // The sink holds a reference to lines, so it is removed before that vector goes out of scope.
    platform::Log::setSink({});
    ASSERT_EQ(lines.size(), 2u);
    // std::map iterates in key order, so "password" is logged before "user" although it is written
    // second.
    EXPECT_NE(lines[0].find("Key = password, Value = ***"), std::string::npos);
    EXPECT_NE(lines[1].find("Key = user, Value = ann"), std::string::npos);
}

TEST(FindByName, TypedLookupAndMissingInput) {
    uitest::World w;
    Node& parent = w.stage.root().addChild("list");
    parent.addChild("row").addChild("title").addComponent<platform::ui::Label>("x");
    EXPECT_NE(findByName<platform::ui::Label>(&parent, "title"), nullptr);
    EXPECT_EQ(findByName<platform::ui::Label>(nullptr, "title"), nullptr);
    EXPECT_EQ(findByName<platform::ui::Label>(&parent, ""), nullptr);
    // A node named "row" exists but carries no Label, so the typed lookup yields null. "title"
    // above is found two levels down.
    EXPECT_EQ(findByName<platform::ui::Label>(&parent, "row"), nullptr);
}
