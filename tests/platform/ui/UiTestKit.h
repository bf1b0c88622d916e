#pragma once
// Shared bits of the UI tests: a fake-clock loop with a stage, and a
// component that records its lifecycle calls.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Stage.h"

namespace uitest {

struct World {
    platform::FakeClock clock{platform::Seconds(0.1)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    void frames(int n) { loop.advanceFrames(n); }
};

using Log = std::vector<std::string>;

class Recorder : public platform::ui::Component {
  public:
    Recorder(Log& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    std::function<void()> onStart;   // extra work inside start()
    std::function<void()> onUpdate;  // extra work inside update()

  protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override {
        note("start");
        if (onStart) onStart();
    }
    void update(const platform::Time&) override {
        note("update");
        if (onUpdate) onUpdate();
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

  private:
    void note(const char* what) { log_.push_back(tag_ + ":" + what); }
    Log& log_;
    std::string tag_;
};

}  // namespace uitest
