#pragma once
// Easing curves: maps a tween's linear progress t (0..1) to the share of the
// change applied. `Linear` is the default of every tween here. "In" curves
// start slowly, "Out" curves end slowly; `OutBack` overshoots a little before
// settling. Pure functions; any thread.

#include <algorithm>

namespace platform::anim {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
};

namespace detail {
float curve(Ease curve, float t);
}

// t is clamped to 0..1; every curve gives 0 at 0 and 1 at 1. Inline for the
// linear curve that nearly every tween uses, stepped every frame.
inline float ease(Ease curve, float t) {
    if (curve == Ease::Linear) return std::clamp(t, 0.0f, 1.0f);
    return detail::curve(curve, t);
}

}  // namespace platform::anim
