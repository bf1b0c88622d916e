#pragma once
// Builders of tween pieces for nodes and widgets, the vocabulary screens use:
//
//     engine.play(popUp, sequence(scaleTo(popUp, 1.2f, 0.125s),
//                                 scaleTo(popUp, 1.0f, 0.125s)))
//           .onComplete([this] { ready(); });
//
// Property pieces start from the value found when they begin (not when they
// are built), so pieces of a sequence chain naturally. They keep weak
// references: a piece whose node or widget is gone writes nothing. Main
// thread only.

#include <functional>
#include <utility>
#include <vector>

#include "platform/anim/Tweener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"

namespace platform::anim {

TweenerPtr moveTo(ui::Node& node, ui::Vec2 position, Seconds duration, Ease curve = Ease::Linear);
TweenerPtr scaleTo(ui::Node& node, ui::Vec2 scale, Seconds duration, Ease curve = Ease::Linear);
TweenerPtr scaleTo(ui::Node& node, float scale, Seconds duration, Ease curve = Ease::Linear);
// Opacity of the node (and so of its subtree).
TweenerPtr fadeTo(ui::Node& node, float opacity, Seconds duration, Ease curve = Ease::Linear);
// To an absolute angle in degrees (no wrapping: 0 → 360 turns once).
TweenerPtr rotateTo(ui::Node& node, float degrees, Seconds duration, Ease curve = Ease::Linear);
TweenerPtr fillTo(ui::Image& image, float amount, Seconds duration, Ease curve = Ease::Linear);
// Shakes the scale by `punch` and returns to the starting scale.
TweenerPtr punchScale(ui::Node& node, ui::Vec2 punch, Seconds duration, int vibrato = 10,
                      float elasticity = 1.0f);
// Shakes the position by `punch` and returns to the starting position.
TweenerPtr punchPosition(ui::Node& node, ui::Vec2 punch, Seconds duration, int vibrato = 10,
                         float elasticity = 1.0f);

// Any float through a getter and a setter.
TweenerPtr tweenValue(std::function<float()> get, std::function<void(float)> set, float to,
                      Seconds duration, Ease curve = Ease::Linear);

TweenerPtr delay(Seconds duration);
TweenerPtr call(std::function<void()> callback);
TweenerPtr repeat(TweenerPtr piece, int times);
TweenerPtr repeatForever(TweenerPtr piece);

template <class... Pieces>
TweenerPtr sequence(Pieces... pieces) {
    std::vector<TweenerPtr> list;
    (list.push_back(std::move(pieces)), ...);
    return std::make_unique<SequenceTweener>(std::move(list));
}

template <class... Pieces>
TweenerPtr parallel(Pieces... pieces) {
    std::vector<TweenerPtr> list;
    (list.push_back(std::move(pieces)), ...);
    return std::make_unique<ParallelTweener>(std::move(list));
}

}  // namespace platform::anim
