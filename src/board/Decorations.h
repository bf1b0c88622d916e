#pragma once
// Decorative components any screen may carry: `Rotate` turns its node at
// 100° per second of frame time; `ShineEffect` sweeps a highlight along its
// local x axis after a random pause, again and again; `Timer` saves the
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

  protected:
    void update(const platform::Time& time) override;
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
