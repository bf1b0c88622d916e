#pragma once
// The computer player's choice of a pin for the current roll of a local
// game, by a fixed order of preferences: all pins in the yard with a 6 →
// the first pin; a capture; with a 6, leaving the yard; landing on a safe
// cell or entering the home column; any movable pin on the board. Within a
// rule the lowest pin index wins. Pure function of the game state; any
// thread.

#include <optional>

#include "offline/LocalGame.h"

namespace LudoGame {

// Index (0 to 3) of the moving player's pin to move, or none.
std::optional<int> botChoice(const LocalGame& game);

}  // namespace LudoGame
