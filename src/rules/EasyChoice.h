#pragma once
// The "easy" computer player: a beginner with two habits. Every 6 brings a
// pin out of the yard while one is left there; any other roll moves the pin
// furthest along that may move. It never looks at the other seats: it
// captures only when its pin happens to land on one, and it leaves pins
// where they can be hit. Always a legal move, and no chance involved: the
// same table gives the same choice. Any thread.

#include "rules/Table.h"

namespace LudoGame::rules {

// The pin (0..3) that `seat` moves with `dice`; -1 when none may move.
int easyChoice(const Table& table, int seat, int dice);

}  // namespace LudoGame::rules
