/*
 * Exercises the node tree itself: sibling order, moves between parents, names and lookup,
 * activity, deferred destruction and canvas geometry. Destroying a node only marks it and what
 * lies below it; the memory goes at the end of the frame, so the tests run a frame before they
 * expect a reference to be null. After that frame a plain Node& to a freed node must not be used,
 * and checks go through NodeRef or the surviving parent. One further test covers a slot that keeps
 * a static pointer to the latest living instance of a component.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;
using uitest::Log;
using uitest::Recorder;
using uitest::World;

namespace {

// Reads the names in child order, so a test can compare a whole sibling list at once.
std::vector<std::string> childNames(const Node& n) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n.childCount(); ++i) names.push_back(n.child(i)->name());
    return names;
}

}  // namespace

TEST(Node, SiblingOrderAndReparenting) {
    World w;
    Node& panel = w.stage.root().addChild("panel");
    Node& a = panel.addChild("a");
    panel.addChild("b");
    panel.addChild("c");
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"a", "b", "c"}));
    a.setAsLastSibling();
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(a.siblingIndex(), 2u);
    a.setAsFirstSibling();
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"a", "b", "c"}));
    // The last child is c at index 2, and 99 is brought down to 2, so the order stays as it was.
    panel.child(2)->setSiblingIndex(99);  // clamped
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"a", "b", "c"}));

    Node& box = w.stage.root().addChild("box");
    // Without an index the node goes to the end of its new parent's children; the index 0 given
    // further down puts b in front of a.
    ASSERT_TRUE(a.setParent(box));
    EXPECT_EQ(a.parent(), &box);
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"b", "c"}));
    ASSERT_TRUE(panel.child(0)->setParent(box, 0));
    EXPECT_EQ(childNames(box), (std::vector<std::string>{"b", "a"}));

    // Refused: into its own subtree, and moving the root.
    EXPECT_FALSE(box.setParent(a));
    // The move just above would have made a loop cut off from the stage, since a is already a
    // child of box. The root has to stay on top.
    EXPECT_FALSE(w.stage.root().setParent(box));
    EXPECT_EQ(box.parent(), &w.stage.root());
}

TEST(Node, FullNameAndFindByName) {
    World w;
    Node& lobby = w.stage.root().addChild("Lobby");
    Node& top = lobby.addChild("Top");
    Node& coins = top.addChild("coins");
    coins.addComponent<Label>("100");
    Node& other = lobby.addChild("Bottom").addChild("coins");
    other.addComponent<Label>("second");
    Node& hidden = lobby.addChild("hidden");
    hidden.setActive(false);
    hidden.addComponent<Image>("x");

    EXPECT_EQ(coins.fullName(), "Lobby/Top/coins");
    EXPECT_EQ(GetFullName(lobby), "Lobby");
    // The root's name shows only when it is asked itself; the paths of nodes below leave "Canvas"
    // out.
    EXPECT_EQ(w.stage.root().fullName(), "Canvas");
    lobby.setSceneContainer(true);  // names start below a scene container
    EXPECT_EQ(coins.fullName(), "Top/coins");
    EXPECT_EQ(lobby.fullName(), "Lobby");
    lobby.setSceneContainer(false);

    EXPECT_EQ(find<Label>(lobby, "coins"), coins.getComponent<Label>());  // depth first
    EXPECT_EQ(findNode(lobby, "Lobby"), &lobby);                          // root included
    EXPECT_NE(find<Image>(lobby, "hidden"), nullptr);                     // inactive searched
    EXPECT_EQ(find<Image>(lobby, "coins"), nullptr);                      // wrong type
    EXPECT_EQ(findNode(lobby, "nobody"), nullptr);
    // No frame runs here, so the node still exists in memory. The lookup skips it because it is
    // marked, and moves on to the "coins" under Bottom.
    top.destroy();  // a dying subtree is not found any more
    EXPECT_EQ(find<Label>(lobby, "coins"), other.getComponent<Label>());
}

TEST(Node, ActiveInHierarchyFollowsAncestors) {
    World w;
    Node& a = w.stage.root().addChild("a");
    Node& b = a.addChild("b");
    Node& c = b.addChild("c");
    a.setActive(false);
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(c.activeSelf());
    // c now has its own flag off as well, so showing a again brings back b but not c.
    c.setActive(false);
    a.setActive(true);
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_FALSE(c.activeInHierarchy());
    Node& d = a.addChild("d");
    a.setActive(false);
    Node& e = a.addChild("e");  // created under a hidden parent
    EXPECT_FALSE(e.activeInHierarchy());
    // d's own flag stayed on the whole time; only the hidden parent held it back.
    ASSERT_TRUE(d.setParent(w.stage.root()));
    EXPECT_TRUE(d.activeInHierarchy());  // moved out of the hidden parent
}

TEST(Node, RefsExpireWhenFreedAtEndOfFrame) {
    World w;
    Node& n = w.stage.root().addChild("n");
    Node& child = n.addChild("child");
    auto& image = child.addComponent<Image>();
    NodeRef ref(n);
    NodeRef childRef(child);
    Ref<Image> imageRef(image);
    n.destroy();
    // The mark reaches the child and its component at once, although only the top node was
    // destroyed.
    EXPECT_TRUE(n.destroying());
    EXPECT_TRUE(child.destroying());
    EXPECT_TRUE(image.destroying());
    EXPECT_EQ(ref.get(), &n);  // still there until the end of the frame
    w.frames(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(imageRef.get(), nullptr);
    EXPECT_EQ(w.stage.root().childCount(), 0u);
    w.stage.root().destroy();  // refused, harmless
    w.frames(1);
    EXPECT_EQ(w.stage.componentCount(), 0u);
}

TEST(Node, GeometryOnTheCanvas) {
    World w;
    Node& root = w.stage.root();
    EXPECT_EQ(root.size(), (Vec2{1080, 1920}));

    Node& fill = root.addChild("fill");  // default: stretched over the parent
    EXPECT_EQ(fill.size(), (Vec2{1080, 1920}));
    EXPECT_TRUE(fill.containsCanvasPoint({0, 0}));
    EXPECT_TRUE(fill.containsCanvasPoint({1079, 1919}));

    Node& box = root.addChild("box");
    // Both anchors meet in the middle of the parent, so the delta is the size. The centre lies at
    // (540 + 10, 960 + 20) = (550, 980) and the box covers x 500 to 600 and y 880 to 1080. The
    // points below sit one unit inside and one unit outside that edge.
    box.setAnchor({0.5f, 0.5f});
    box.setSizeDelta({100, 200});
    box.setPosition({10, 20});
    EXPECT_EQ(box.size(), (Vec2{100, 200}));
    EXPECT_TRUE(box.containsCanvasPoint({540 + 10 - 49, 960 + 20 - 99}));
    EXPECT_FALSE(box.containsCanvasPoint({540 + 10 - 51, 960 + 20}));

    Node& corner = box.addChild("corner");  // top-left corner of box, pivot at its own corner
    corner.setAnchor({0, 0});
    corner.setPivot({0, 0});
    corner.setSizeDelta({10, 10});
    const Vec2 origin = corner.localToCanvas().apply({0, 0});
    EXPECT_FLOAT_EQ(origin.x, 500);
    EXPECT_FLOAT_EQ(origin.y, 880);

    Node& strip = box.addChild("strip");  // stretched horizontally, inset by 10 on each side
    strip.setAnchors({0, 0}, {1, 0});
    // The anchors span the parent's width of 100 and none of its height, so the size is 100 - 20 =
    // 80 by 0 + 30 = 30. Setting a width of 50 works backwards to a delta of 50 - 100 = -50.
    strip.setSizeDelta({-20, 30});
    EXPECT_EQ(strip.size(), (Vec2{80, 30}));
    strip.setSize({50, 30});
    EXPECT_EQ(strip.sizeDelta(), (Vec2{-50, 30}));

    box.setScale(2.0f);  // around the pivot (the centre)
    // Doubled, the box reaches from x 450 to 650, so 451 is inside; at normal scale the edge was
    // at 500.
    EXPECT_TRUE(box.containsCanvasPoint({550 - 99, 980}));
    // Put back before the turn, or the doubled size would still be in the checks that follow.
    box.setScale(1.0f);
    box.setRotation(90);  // 100×200 turned: now 200 wide, 100 high
    EXPECT_TRUE(box.containsCanvasPoint({550 - 99, 980}));
    // Turned, the box reaches only 50 above its centre, so a point 60 above it misses; before the
    // turn it would have hit.
    EXPECT_FALSE(box.containsCanvasPoint({550, 980 - 60}));
    box.setScale(0.0f);  // degenerate: nothing hits
    // The point is the centre itself, which would hit at any other scale. At zero the transform
    // has no inverse to bring the point back into the node.
    EXPECT_FALSE(box.containsCanvasPoint({550, 980}));
    box.setOpacity(3);
    EXPECT_EQ(box.opacity(), 1.0f);
}

namespace {

// The slot is a member, so it lives exactly as long as its component: it registers `this` when the
// component is built and lets go when it is destroyed.
struct Screen : Component {
    static inline Screen* instance = nullptr;
    InstanceSlot<Screen> slot_{this};
};

}  // namespace

TEST(InstanceSlot, LaterInstanceWinsAndEarlierLeavesItAlone) {
    World w;
    Node& a = w.stage.root().addChild("a");
    Node& b = w.stage.root().addChild("b");
    auto& first = a.addComponent<Screen>();
    EXPECT_EQ(Screen::instance, &first);
    auto& second = b.addComponent<Screen>();
    EXPECT_EQ(Screen::instance, &second);
    a.destroy();
    // The component is destroyed at the end of the frame, so its slot lets go only here. By then
    // the pointer names the second screen, and the first one's departure must not clear it.
    w.frames(1);
    EXPECT_EQ(Screen::instance, &second);
    b.destroy();
    w.frames(1);
    EXPECT_EQ(Screen::instance, nullptr);
}

TEST(Node, MovingOutOfADestroyedSubtree) {
    World w;
    Node& doomed = w.stage.root().addChild("doomed");
    Node& rescued = doomed.addChild("rescued");
    Node& grandchild = rescued.addChild("grandchild");
    Node& alsoDoomed = doomed.addChild("alsoDoomed");
    NodeRef alsoDoomedRef(alsoDoomed);
    doomed.destroy();
    alsoDoomed.destroy();
    // grandchild was not destroyed by name; it carries the mark of doomed, two levels up.
    EXPECT_TRUE(grandchild.destroying());
    // Moving out lifts a mark that came from an ancestor, for the whole moved subtree. alsoDoomed
    // makes the same move but was also destroyed directly, and that mark stays with it.
    ASSERT_TRUE(rescued.setParent(w.stage.root()));
    ASSERT_TRUE(alsoDoomed.setParent(w.stage.root()));
    EXPECT_FALSE(rescued.destroying());
    EXPECT_FALSE(grandchild.destroying());
    EXPECT_TRUE(alsoDoomed.destroying());  // destroyed itself: still goes
    w.frames(1);
    ASSERT_EQ(w.stage.root().childCount(), 1u);
    EXPECT_EQ(w.stage.root().child(0), &rescued);
    // Asked through the reference because the frame has freed the node, which leaves the plain
    // alsoDoomed dangling.
    EXPECT_EQ(alsoDoomedRef.get(), nullptr);
}
