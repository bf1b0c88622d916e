#pragma once
// Easing curves: maps a tween's linear progress t (0..1) to the share of the
// change applied. `Linear` is the default of every tween here. "In" curves
// start slowly, "Out" curves end slowly; `OutBack` overshoots a little before
// settling. Pure functions; any thread.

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

// t is clamped to 0..1; every curve gives 0 at 0 and 1 at 1.
float ease(Ease curve, float t);

}  // namespace platform::anim
