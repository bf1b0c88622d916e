/*
 * Two looping picture effects: one fakes a turn about the vertical axis by changing the width, the
 * other sweeps a shine sideways after a random pause. The sweep loops by calling onEnable() again
 * on completion.
 */
#include "board/Decorations.h"

#include <chrono>
#include <cmath>

#include "platform/anim/TweenEngine.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

namespace anim = platform::anim;

void Rotate::start() {
    // The starting width is the full width that every later frame scales from; at 60° the picture
    // is half as wide.
    width_ = node().scale().x;
}

void Rotate::update(const platform::Time& time) {
    angle_ =
        std::fmod(angle_ + kDegreesPerSecond * static_cast<float>(time.deltaTime.count()), 360.0f);
    // Seen edge-on at 90° and from behind past it; the back of a flat
    // picture looks like its front, so the width only shrinks and grows.
    constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
    const platform::ui::Vec2 scale = node().scale();
    node().setScale({width_ * std::abs(std::cos(angle_ * kRadiansPerDegree)), scale.y});
}

void ShineEffect::onEnable() {
    if (!shine) return;
    // A maximum below the minimum is raised to it, as the distribution needs an ordered range: 3
    // and 1 give exactly 3.
    const float lo = MinDelay, hi = maxDelay < MinDelay ? MinDelay : maxDelay;
    const float wait =
        random ? random(lo, hi) : std::uniform_real_distribution<float>(lo, hi)(engine_);
    pause_ = stage().loop().scheduler().after(platform::Seconds(wait), [this] { sweep(); });
}

void ShineEffect::onDisable() {
    pause_.cancel();
    if (shine && stage().tweens()) stage().tweens()->kill(*shine);
}

void ShineEffect::sweep() {
    auto* engine = stage().tweens();
    if (!shine || !engine) return;
    const auto start = shine->position();
    // `speed` is the sweep's duration in seconds, so a larger value moves slower.
    engine->play(*shine, anim::moveTo(*shine, {offset, start.y}, platform::Seconds(speed)))
        .onComplete([this] {
            shine->setPosition({-offset, shine->position().y});
            onEnable();
        });
}

}  // namespace LudoGame
