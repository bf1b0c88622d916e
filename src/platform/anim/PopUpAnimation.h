#pragma once
// The pop-up animation shared by dialogs and screens.
//
// Opening shows the node and scales it, in steps of 0.125 s each, to 0.8
// (or to 0 for screens that start from nothing), then to 1.2, then to 1.
// Closing scales it to 1, then to 0, and hides the node when the last step
// ends. Each step is a tween to its value from wherever the previous one
// left off. Starting either animation kills the node's other tweens first, so
// that a close interrupted by an open does not hide the freshly opened
// pop-up. Main thread only.

#include "platform/anim/TweenEngine.h"
#include "platform/ui/Node.h"

namespace platform::anim {

inline constexpr Seconds kPopUpStep{0.125};

enum class PopUpStart { EightTenths, Zero };

TweenHandle openPopUp(TweenEngine& engine, ui::Node& popUp,
                      PopUpStart start = PopUpStart::EightTenths);
TweenHandle closePopUp(TweenEngine& engine, ui::Node& popUp);

}  // namespace platform::anim
