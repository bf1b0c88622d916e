#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;
using uitest::Log;
using uitest::Recorder;
using uitest::World;

namespace {

struct Plain : Component {};

// Needs start() but no update(), like most widgets.
class StartOnly : public Component {
  public:
    StartOnly(Log& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

  protected:
    void onEnable() override { log_.push_back(tag_ + ":enable"); }
    void start() override { log_.push_back(tag_ + ":start"); }
    void onDisable() override { log_.push_back(tag_ + ":disable"); }

  private:
    Log& log_;
    std::string tag_;
};

struct ThroughABase : Recorder {
    using Recorder::Recorder;
};

struct PublicUpdate : Component {
    void update(const platform::Time&) override {}
};

class PrivateUpdate : public Component {
    void update(const platform::Time&) override {}
};

class SealedUpdate final : public Component {
  protected:
    void update(const platform::Time&) override {}
};

class SealedPlain final : public Component {};

}  // namespace

// Which types the stage visits every frame once started. Anything the check
// cannot see into counts as updating, so it can cost time but never an update.
static_assert(!overridesUpdate<Plain>());
static_assert(!overridesUpdate<StartOnly>());
static_assert(!overridesUpdate<Label>());
static_assert(!overridesUpdate<Image>());
static_assert(!overridesUpdate<Button>());
static_assert(overridesUpdate<Recorder>());
static_assert(overridesUpdate<ThroughABase>());
static_assert(overridesUpdate<PublicUpdate>());
static_assert(overridesUpdate<PrivateUpdate>());
static_assert(overridesUpdate<SealedUpdate>());
static_assert(overridesUpdate<SealedPlain>());
static_assert(overridesUpdate<Carousel>());

TEST(Stage, UpdateOrderIsTheOrderOfAddingWhateverTheTree) {
    Log log;  // outlives the world, whose teardown still records
    World w;
    Node& a = w.stage.root().addChild("a");
    Node& b = w.stage.root().addChild("b");
    Node& hidden = w.stage.root().addChild("hidden");
    hidden.setActive(false);
    a.addComponent<Recorder>(log, "a");
    b.addComponent<Recorder>(log, "b");
    hidden.addComponent<Recorder>(log, "h");
    a.addChild("c").addComponent<Recorder>(log, "c");
    w.frames(1);
    // Tree order becomes hidden, b, c, a; the add order stays a, b, h, c.
    a.setAsLastSibling();
    a.child(0)->setParent(w.stage.root(), 1);
    hidden.setAsFirstSibling();
    hidden.setActive(true);
    log.clear();
    w.frames(1);
    EXPECT_EQ(log, (Log{"h:start", "a:update", "b:update", "h:update", "c:update"}));
}

// A component waiting for its start that is shown from a callback of the
// Update phase joins the walk only ahead of it, and never gets an update
// before its start.
TEST(Stage, ShownDuringTheUpdatePhase) {
    struct Case {
        const char* name;
        bool fromStart;   // shown from the updater's start(), else its update()
        bool shownFirst;  // the shown component was added before the updater
        Log expected;
    };
    const Case cases[] = {
        {"from update, added before",
         false,
         true,
         {"u:start", "u:update", "s:enable", "s:start", "s:update", "u:update"}},
        {"from update, added after",
         false,
         false,
         {"u:start", "u:update", "s:enable", "s:start", "u:update", "s:update"}},
        {"from start, added before",
         true,
         true,
         {"u:start", "s:enable", "u:update", "s:start", "s:update", "u:update"}},
        {"from start, added after",
         true,
         false,
         {"u:start", "s:enable", "s:start", "u:update", "s:update", "u:update", "s:update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;  // outlives the world, whose teardown still records
        World w;
        Node& shown = w.stage.root().addChild("shown");
        shown.setActive(false);
        Node& updater = w.stage.root().addChild("updater");
        if (c.shownFirst) shown.addComponent<Recorder>(log, "s");
        auto& u = updater.addComponent<Recorder>(log, "u");
        if (!c.shownFirst) shown.addComponent<Recorder>(log, "s");
        std::function<void()> show = [&] { shown.setActive(true); };
        (c.fromStart ? u.onStart : u.onUpdate) = show;
        log.clear();
        w.frames(2);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Stage, ComponentHiddenBeforeItsStartStartsOnceWhenShown) {
    Log log;
    World w;
    Node& n = w.stage.root().addChild("n");
    n.addComponent<StartOnly>(log, "s");
    auto& r = n.addComponent<Recorder>(log, "r");
    n.setActive(false);
    w.frames(2);
    n.setActive(true);
    w.frames(1);
    n.setActive(false);
    n.setActive(true);
    r.setEnabled(false);
    w.frames(1);
    r.setEnabled(true);
    w.frames(1);
    EXPECT_EQ(log, (Log{"s:enable", "r:awake", "r:enable", "s:disable", "r:disable", "s:enable",
                        "r:enable", "s:start", "r:start", "r:update", "s:disable", "r:disable",
                        "s:enable", "r:enable", "r:disable", "r:enable", "r:update"}));
    EXPECT_EQ(w.stage.componentCount(), 2u);
}

TEST(Stage, ComponentCountFollowsAddsAndEndOfFrameRemovals) {
    Log log;  // outlives the world, whose teardown still records
    World w;
    Node& n = w.stage.root().addChild("n");
    n.addComponent<Plain>();
    auto& s = n.addComponent<StartOnly>(log, "s");
    Node& child = n.addChild("child");
    child.addComponent<Recorder>(log, "r");
    child.addComponent<Label>("x");
    EXPECT_EQ(w.stage.componentCount(), 4u);
    w.frames(1);
    EXPECT_EQ(w.stage.componentCount(), 4u);
    s.destroy();
    child.destroy();
    EXPECT_EQ(w.stage.componentCount(), 4u);  // until the end of the frame
    w.frames(1);
    EXPECT_EQ(w.stage.componentCount(), 1u);
}

TEST(Stage, RescuedFromADoomedSubtreeDuringUpdateStartsNextFrame) {
    Log log;  // outlives the world, whose teardown still records
    World w;
    auto& u = w.stage.root().addChild("updater").addComponent<Recorder>(log, "u");
    w.frames(1);
    Node& doomed = w.stage.root().addChild("doomed");
    Node& rescued = doomed.addChild("rescued");
    rescued.addComponent<Recorder>(log, "r");
    doomed.destroy();
    bool once = true;
    u.onUpdate = [&] {
        if (std::exchange(once, false)) rescued.setParent(w.stage.root());
    };
    log.clear();
    w.frames(2);
    EXPECT_EQ(log, (Log{"u:update", "r:start", "u:update", "r:update"}));
}
