#include "board/Decorations.h"

#include <chrono>

#include "platform/anim/TweenEngine.h"
#include "platform/anim/Tweens.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

namespace anim = platform::anim;

void Rotate::update(const platform::Time& time) {
    // The UI plane has one rotation angle; turning about the vertical axis
    // shows as the same steady spin.
    node().setRotation(node().rotation() +
                       kDegreesPerSecond * static_cast<float>(time.deltaTime.count()));
}

void ShineEffect::onEnable() {
    if (!shine) return;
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
    engine->play(*shine, anim::moveTo(*shine, {offset, start.y}, platform::Seconds(speed)))
        .onComplete([this] {
            shine->setPosition({-offset, shine->position().y});
            onEnable();
        });
}

}  // namespace LudoGame
