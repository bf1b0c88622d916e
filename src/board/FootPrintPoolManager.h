#pragma once
// The board's footprint marks: `FootprintAnim` shrinks its mark from its
// scale to 0 over one second as soon as it is shown, then sets the scale
// back to 1 and hides itself, which returns it to the pool.
// `FootPrintPoolManager` hands out marks made from one template, lazily,
// reusing hidden ones; one per board (`Instance` while it exists). Main
// thread only.

#include <functional>
#include <vector>

#include "platform/anim/TweenEngine.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"

namespace LudoGame {

class FootprintAnim : public platform::ui::Component {
  protected:
    void onEnable() override;
};

class FootPrintPoolManager : public platform::ui::Component {
  public:
    static inline FootPrintPoolManager* Instance = nullptr;

    // `makeMark` builds a new mark under `parent` from the template.
    using Factory = std::function<platform::ui::Node&(platform::ui::Node& parent)>;
    explicit FootPrintPoolManager(Factory makeMark) : makeMark_(std::move(makeMark)) {}
    ~FootPrintPoolManager() override {
        if (Instance == this) Instance = nullptr;
    }

    // Shows a mark at (x, y) of the pool node's space and returns it.
    platform::ui::Node& getFootprint(float x, float y, float z = 0);
    void returnFootprint(platform::ui::Node& mark);
    std::size_t poolSize() const { return pool_.size(); }

  protected:
    void awake() override { Instance = this; }

  private:
    Factory makeMark_;
    std::vector<platform::ui::NodeRef> pool_;
};

}  // namespace LudoGame
