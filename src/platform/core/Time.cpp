/*
 * Reads the steady clock as fractional seconds, so wall-clock changes do not move it.
 */
#include "platform/core/Time.h"

namespace platform {

Seconds SystemClock::now() const {
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace platform
