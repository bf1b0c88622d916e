#pragma once
// An offline game to open as soon as the lobby is up (`ludo-tavolin --play`):
// against the computer or pass-and-play, the number of seats and the local
// colour. The lobby plays it through its own selection panels, exactly as a
// player's clicks would, so the board starts from the same preferences. A
// plain value. Main thread only.

#include <string_view>

#include "board/BoardModel.h"

namespace LudoGame {

struct OfflinePlay {
    enum class Opponents { Computer, People };
    Opponents opponents = Opponents::Computer;
    int players = 2;  // 2, 3 or 4
    PinColor colour = PinColor::RED;
};

// The selection panels' toggle for the colour ("GreenPinToggle") and for the
// number of players ("3playerToggle"; two for any count outside 2 to 4).
std::string_view colourToggle(PinColor colour);
std::string_view playersToggle(int players);

}  // namespace LudoGame
