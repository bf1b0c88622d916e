// Cost of an idle UI frame: a tree of about 2,000 nodes with 200 components
// that update every frame (each does a trivial amount of work), a tween
// engine and a scene manager with nothing to do. The second variant also
// puts a picture or a text on every other node (2,000 components, 1,800 of
// them widgets without update work); the stage visits only the 200 that
// update. The third variant hides every other panel before its components
// are added: components that never started cost nothing either. The frame is
// one FrameLoop tick on a fake clock. Global operator new is replaced to count allocations; the
// benchmark fails if an idle frame allocates anything.
//
//   bench_ui --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "CountingNew.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace {

using namespace platform;

// Turns a ring a little every frame, like the board's offered-pin marker.
class Spinner : public ui::Component {
  protected:
    void update(const Time& time) override {
        node().setRotation(node().rotation() + static_cast<float>(time.deltaTime.count()) * 7);
    }
};

void BM_IdleFrame(benchmark::State& state) {
    FakeClock clock;
    FrameLoop loop(clock);
    ui::Stage stage(loop);
    anim::TweenEngine tweens(loop, stage);
    scene::SceneManager scenes(loop, stage);
    const bool widgets = state.range(0) != 0;
    const bool halfHidden = state.range(0) == 2;
    scenes.registerScene("Board", [widgets, halfHidden](ui::Node& root) {
        // 20 panels × 10 rows × 9 cells (2,020 nodes); one spinner per row
        // (200 components); with widgets, pictures and a text on the cells.
        for (int p = 0; p < 20; ++p) {
            ui::Node& panel = root.addChild("panel");
            if (halfHidden && p % 2 == 1) panel.setActive(false);
            for (int r = 0; r < 10; ++r) {
                ui::Node& row = panel.addChild("row");
                row.addComponent<Spinner>();
                for (int c = 0; c < 8; ++c) {
                    ui::Node& cell = row.addChild("cell");
                    if (widgets) cell.addComponent<ui::Image>("cell");
                }
                ui::Node& label = row.addChild("label");
                if (widgets) label.addComponent<ui::Label>("Ludo");
            }
        }
        return success();
    });
    if (!scenes.load("Board")) state.SkipWithError("no scene");
    loop.advanceFrames(3);  // build, start, settle

    long before = bench::allocationCount.load();
    for (auto _ : state) {
        clock.step(clock.frameLength());
        loop.tick();
    }
    const long allocated = bench::allocationCount.load() - before;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocated) /
                                                        static_cast<double>(state.iterations()));
    state.counters["components"] = static_cast<double>(stage.componentCount());
    if (allocated != 0) state.SkipWithError("an idle frame allocated");
}
// widgets: 0 none, 1 on every cell, 2 on every cell with half the panels hidden.
BENCHMARK(BM_IdleFrame)->ArgName("widgets")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
