#pragma once
// Decorative components any screen may carry: `Rotate` turns its node about
// the vertical axis at 100° per second of frame time, like a card turning
// (its width follows the cosine of the angle, its screen-plane angle stays); `ShineEffect` sweeps a
// highlight along its local x axis after a random pause, again and again; `Timer` saves the
// preferences store whenever its node is hidden. Main thread only.

#include <functional>
#include <random>

#include "platform/core/Scheduler.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"

namespace LudoGame {

class Rotate : public platform::ui::Component {
  public:
    static constexpr float kDegreesPerSecond = 100.0f;

    // Degrees turned about the vertical axis so far.
    float angle() const { return angle_; }

  protected:
    void start() override;
    void update(const platform::Time& time) override;

  private:
    float angle_ = 0;
    float width_ = 1;  // the node's horizontal scale when it appeared
};

class ShineEffect : public platform::ui::Component {
  public:
    platform::ui::Node* shine = nullptr;
    float offset = 300;
    float speed = 1;  // seconds per sweep
    float maxDelay = 3;
    float MinDelay = 1;
    // The random pause in [MinDelay, maxDelay]; replaceable for tests.
    std::function<float(float lo, float hi)> random;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void sweep();
    platform::Timer pause_;
    std::mt19937 engine_{std::random_device{}()};
};

class Timer : public platform::ui::Component {
  public:
    explicit Timer(platform::Preferences& preferences) : preferences_(preferences) {}

  protected:
    void onDisable() override { preferences_.save(); }

  private:
    platform::Preferences& preferences_;
};

}  // namespace LudoGame
