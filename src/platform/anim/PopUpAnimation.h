#pragma once
// The pop-up animation shared by dialogs and screens.
//
// Opening shows the node at scale 0.8 (or 0, for screens that start from
// nothing), then scales it to 1.2 and then to 1, each step 0.125 s. Closing
// sets scale 1, scales it to 0 in 0.125 s and hides the node when that step
// ends. Starting either animation kills the node's other tweens first, so
// that a close interrupted by an open does not hide the freshly opened
// pop-up. A screen (a dimmed backdrop holding a pop-up) is shown whole at
// once, so the backdrop covers what lies below from the first frame, and
// only its pop-up grows. Main thread only.

#include "platform/anim/TweenEngine.h"
#include "platform/ui/Node.h"

namespace platform::anim {

inline constexpr Seconds kPopUpStep{0.125};

enum class PopUpStart { EightTenths, Zero };

TweenHandle openPopUp(TweenEngine& engine, ui::Node& popUp,
                      PopUpStart start = PopUpStart::EightTenths);
TweenHandle closePopUp(TweenEngine& engine, ui::Node& popUp);
// Shows `screen` at full size and opens the node named "popUp" below it
// (the screen itself when it has none).
TweenHandle openScreen(TweenEngine& engine, ui::Node& screen,
                       PopUpStart start = PopUpStart::EightTenths);

}  // namespace platform::anim
