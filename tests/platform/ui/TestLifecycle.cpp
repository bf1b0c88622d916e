/*
 * Pins down the order of component callbacks by having recorders write "name:call" lines to a
 * shared log and comparing the whole log. Awake and enable run inside the call that adds a
 * component or shows its node, start and update wait for a frame, and the callbacks of a destroyed
 * node or component come at the end of the frame. The later tests change the tree from inside
 * callbacks, where a component or node is added or destroyed while the stage is busy with others.
 * The log has to be declared before the world, since tearing the world down still writes to it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/UiTestKit.h"

using namespace platform::ui;
using uitest::Log;
using uitest::Recorder;
using uitest::World;

namespace {

// A scenario and the complete log it must leave. Scenarios may add marker lines starting with "--"
// to show which calls ran before a step and which after it.
struct LifecycleCase {
    const char* name;
    // Runs the scenario; `log` receives the recorder's calls.
    std::function<void(World&, Log&)> run;
    Log expected;
};

}  // namespace

TEST(Component, LifecycleOrder) {
    const LifecycleCase cases[] = {
        {"added to an active node",
         [](World& w, Log& log) {
             w.stage.root().addChild("n").addComponent<Recorder>(log, "r");
             // Awake and enable are expected ahead of this marker, start after it; start comes
             // once although two frames run.
             log.push_back("--frame");
             w.frames(2);
         },
         {"r:awake", "r:enable", "--frame", "r:start", "r:update", "r:update"}},
        {"added to a hidden node, shown later",
         [](World& w, Log& log) {
             Node& n = w.stage.root().addChild("n");
             n.setActive(false);
             n.addComponent<Recorder>(log, "r");
             // A frame while hidden adds nothing to the log: neither start nor update reaches a
             // component that is not enabled.
             w.frames(1);
             log.push_back("--show");
             n.setActive(true);
             w.frames(1);
         },
         {"r:awake", "--show", "r:enable", "r:start", "r:update"}},
        {"hidden and shown through a parent",
         [](World& w, Log& log) {
             Node& parent = w.stage.root().addChild("p");
             parent.addChild("c").addComponent<Recorder>(log, "r");
             w.frames(1);
             parent.setActive(false);
             w.frames(1);
             // Enable is logged again but start is not, as start belongs to the first enabled
             // frame only.
             parent.setActive(true);
             parent.setActive(true);  // no change, no call
             w.frames(1);
         },
         {"r:awake", "r:enable", "r:start", "r:update", "r:disable", "r:enable", "r:update"}},
        {"disabled component",
         [](World& w, Log& log) {
             auto& r = w.stage.root().addChild("n").addComponent<Recorder>(log, "r");
             // Disabled before its first frame, the component has not started yet. Start is held
             // back through the next frame and comes once it is enabled again.
             r.setEnabled(false);
             w.frames(1);
             r.setEnabled(true);
             w.frames(1);
         },
         {"r:awake", "r:enable", "r:disable", "r:enable", "r:start", "r:update"}},
        {"node destroyed: callbacks at the end of the frame, children first",
         [](World& w, Log& log) {
             Node& parent = w.stage.root().addChild("p");
             parent.addComponent<Recorder>(log, "parent");
             parent.addChild("c").addComponent<Recorder>(log, "child");
             // This frame starts both recorders before it updates either, so an update can rely on
             // the starts of components added before that frame.
             w.frames(1);
             parent.destroy();
             log.push_back("--destroyed");
             // The destroyed nodes get no further update in these frames, only their teardown, and
             // the second frame adds nothing.
             w.frames(2);
         },
         {"parent:awake", "parent:enable", "child:awake", "child:enable", "parent:start",
          "child:start", "parent:update", "child:update", "--destroyed", "child:disable",
          "child:destroy", "parent:disable", "parent:destroy"}},
        {"hidden node destroyed: no disable",
         [](World& w, Log& log) {
             Node& n = w.stage.root().addChild("n");
             n.addComponent<Recorder>(log, "r");
             // Hiding logs the disable here, at once. The destroy that follows must not log a
             // second one, so only "r:destroy" is left for the end of the frame.
             n.setActive(false);
             n.destroy();
             w.frames(1);
         },
         {"r:awake", "r:enable", "r:disable", "r:destroy"}},
        {"component destroyed alone",
         [](World& w, Log& log) {
             Node& n = w.stage.root().addChild("n");
             auto& r = n.addComponent<Recorder>(log, "r");
             r.destroy();
             r.destroy();  // twice is harmless
             w.frames(1);
             // Zero components on a node that can still be asked: the component went alone and its
             // node stayed.
             log.push_back(std::to_string(n.componentCount()));
         },
         {"r:awake", "r:enable", "r:disable", "r:destroy", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        World w;
        c.run(w, log);
        // Compared while the world is still alive, so the calls of its teardown are in no expected
        // list.
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Component, StageDestructionTearsEverythingDown) {
    Log log;
    {
        World w;
        w.stage.root().addChild("a").addComponent<Recorder>(log, "a");
        Node& hidden = w.stage.root().addChild("b");
        hidden.setActive(false);
        hidden.addComponent<Recorder>(log, "b");
        // Drops the awake and enable lines, so that what remains was written by the world's
        // destruction at the closing brace.
        log.clear();
    }
    // The hidden b was never enabled and therefore gets a destroy without a disable.
    EXPECT_EQ(log, (Log{"a:disable", "a:destroy", "b:destroy"}));
}

TEST(Component, DestroyAndCreateDuringUpdateAreSafe) {
    Log log;  // outlives the world, whose teardown still records
    World w;
    Node& a = w.stage.root().addChild("a");
    Node& b = w.stage.root().addChild("b");
    auto& first = a.addComponent<Recorder>(log, "a");
    b.addComponent<Recorder>(log, "b");
    // Gets both starts and first updates out of the way, so the log after the clear begins with
    // the update under test.
    w.frames(1);
    log.clear();

    // a's update destroys b (later in the update list), destroys itself, and
    // adds a new component and node.
    bool once = true;
    first.onUpdate = [&] {
        if (!once) return;
        once = false;
        b.destroy();
        a.destroy();
        // Adding c runs its awake and enable on the spot, in the middle of a's update. Its start
        // waits for the second frame, after b and a are torn down.
        w.stage.root().addChild("c").addComponent<Recorder>(log, "c");
    };
    w.frames(2);
    // Torn down in the order they were destroyed; b never updated again.
    EXPECT_EQ(log, (Log{"a:update", "c:awake", "c:enable", "b:disable", "b:destroy", "a:disable",
                        "a:destroy", "c:start", "c:update"}));
    EXPECT_EQ(w.stage.root().childCount(), 1u);
    EXPECT_EQ(w.stage.componentCount(), 1u);
}

namespace {

// Destroys another node from its own onDestroy.
class Chain : public Component {
  public:
    Chain(Log& log, NodeRef next) : log_(log), next_(next) {}

  protected:
    void onDestroy() override {
        log_.push_back("chain");
        // The reference reads as null once its node has been freed, so the chain ends quietly if
        // the other node went first.
        if (Node* n = next_.get()) n->destroy();
    }

  private:
    Log& log_;
    NodeRef next_;
};

}  // namespace

TEST(Component, DestroyFromOnDestroyRunsInTheSameFrame) {
    Log log;  // outlives the world, whose teardown still records
    World w;
    // second is still alive when the frame begins, so it gets its start and update before the end
    // of that same frame tears it down.
    Node& second = w.stage.root().addChild("second");
    second.addComponent<Recorder>(log, "second");
    Node& first = w.stage.root().addChild("first");
    first.addComponent<Chain>(log, NodeRef(second));
    log.clear();
    first.destroy();
    // A single frame has to do: a node destroyed during the teardown must be picked up by that
    // teardown and not left for the next frame.
    w.frames(1);
    EXPECT_EQ(log,
              (Log{"second:start", "second:update", "chain", "second:disable", "second:destroy"}));
    EXPECT_EQ(w.stage.root().childCount(), 0u);
}

TEST(Component, AddedDuringOnEnableOfActivationGetsOneEnable) {
    struct Adder : Component {
        Log* log = nullptr;
        void onEnable() override {
            // The count is 1 only while the Adder is alone, so it adds one recorder and no more.
            // The recorder is enabled as it is added, and the activation still going through the
            // node must not enable it a second time.
            if (node().componentCount() == 1) node().addComponent<Recorder>(*log, "late");
        }
    };
    Log log;  // outlives the world, whose teardown still records
    World w;
    Node& n = w.stage.root().addChild("n");
    // Hidden before the Adder is added, because its onEnable uses a log pointer that is set only
    // afterwards.
    n.setActive(false);
    n.addComponent<Adder>().log = &log;
    n.setActive(true);
    EXPECT_EQ(log, (Log{"late:awake", "late:enable"}));
}
