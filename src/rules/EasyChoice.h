#pragma once
// The "easy" computer player: a beginner who races one pin. It moves the
// pin furthest along that may move and brings a pin out of the yard only
// when no pin on the board can use the roll. It never looks at the other
// seats: it captures only when its runner happens to land on a pin, and it
// leaves pins where they can be hit. Always a legal move; no chance
// involved, so the same table gives the same choice. Any thread.

#include "rules/Table.h"

namespace LudoGame::rules {

// The pin (0..3) that `seat` moves with `dice`; -1 when none may move.
int easyChoice(const Table& table, int seat, int dice);

}  // namespace LudoGame::rules
