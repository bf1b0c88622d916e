/*
 * Maps an offline game's settings to toggle names; both functions return views of string literals,
 * which stay valid for the whole run.
 */
#include "lobby/OfflinePlay.h"

namespace LudoGame {

std::string_view colourToggle(PinColor colour) {
    switch (colour) {
        case PinColor::GREEN:
            return "GreenPinToggle";
        case PinColor::YELLOW:
            return "YellowPinToggle";
        case PinColor::BLUE:
            return "BluePinToggle";
        case PinColor::RED:
            break;
    }
    // Red breaks out to here, as does a value outside the enumerators.
    return "RedPinToggle";
}

std::string_view playersToggle(int players) {
    if (players == 3) return "3playerToggle";
    if (players == 4) return "4playerToggle";
    return "2playerToggle";
}

}  // namespace LudoGame
