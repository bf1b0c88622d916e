/*
 * Computes the easing curves as closed formulas of clamped progress, without state. The inline
 * wrapper in the header handles Linear itself and sends the other curves here.
 */
#include "platform/anim/Ease.h"

#include <algorithm>
#include <cmath>

namespace platform::anim {

namespace {
constexpr float kPi = 3.14159265358979f;
// Sets how far the Back curves swing out: OutBack peaks near 1.1 at t = 0.58 and InBack dips to
// about -0.1 at t = 0.42, so callers must accept results outside 0..1.
constexpr float kBack = 1.70158f;
}  // namespace

float detail::curve(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * kPi)) / 2;
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
    }
    // Reached only by a value that is no enumerator; it falls back to linear.
    return t;
}

}  // namespace platform::anim
