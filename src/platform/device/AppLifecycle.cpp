/*
 * Folds eight window notices into one flag and raises an event only when the flag flips: FocusLost
 * followed by Minimised raises paused once.
 */
#include "platform/device/AppLifecycle.h"

namespace platform::device {

void AppLifecycle::notice(WindowNotice notice) {
    switch (notice) {
        case WindowNotice::Minimised:
        case WindowNotice::Hidden:
        case WindowNotice::FocusLost:
        case WindowNotice::EnteringBackground:
            if (!paused_) {
                // Set before raising, so a handler that reads isPaused or reports another notice
                // sees the new state.
                paused_ = true;
                paused.raise();
            }
            return;
        case WindowNotice::Restored:
        case WindowNotice::Shown:
        case WindowNotice::FocusGained:
        case WindowNotice::EnteredForeground:
            if (paused_) {
                paused_ = false;
                resumed.raise();
            }
            return;
    }
}

}  // namespace platform::device
