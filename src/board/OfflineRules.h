#pragma once
// The hooks through which an offline rules engine takes part in a board's
// turns: the board calls them where an online board would wait for the
// game server. Implemented by the offline engine; the online board has
// none. Main thread only.

#include <cstdint>

#include "session/model/MatchRecords.h"

namespace LudoGame {

class PinView;
class PlayerView;

class OfflineRules {
  public:
    virtual ~OfflineRules() = default;
    // A seat's dice was clicked while it could roll.
    virtual void diceClickRequestForLocalPalyer(PlayerView& seat) = 0;
    // The rolled value has shown on the seat (0.5 s after the pin-turn notice).
    virtual void diceShown(PlayerView& seat) = 0;
    // How many pins of the player may move with the current roll.
    virtual int movablePinCount() const = 0;
    // A person tapped a pin while taps were allowed.
    virtual void pinClickRequestByLocalPlayer(PinView& pin) = 0;
    // A move has been placed at its final position.
    virtual void moveFinished(PinView& pin, const Ludo::model::PinClickResponceData& result) = 0;
    // A captured pin is back in its yard.
    virtual void runBackFinished(std::int32_t pinId) = 0;
    // A turn notice: pass the turn (or keep it) and start the next one.
    virtual void diceTurnControl() = 0;
};

}  // namespace LudoGame
