#pragma once
// How good a table is for each seat, for the lookahead player: the worth of
// each pin (progress, out of the yard, safe in the home column, home), less
// what the pins that an opponent can hit with its next roll put at stake.
// Danger looks at every opponent pin 1 to 12 cells behind a lone pin on an
// unsafe cell, and at yard pins that a 6 brings out just behind it; the
// seat that rolls next threatens more than those that roll later. A pair
// of pins on one cell is safe, so blocking counts through danger. Pure
// functions; any thread.

#include <array>

#include "rules/Table.h"

namespace LudoGame::rules {

struct EvaluationWeights {
    float outOfYard = 12;      // a pin on the board over one in the yard, in cells
    float homeColumn = 8;      // a pin no capture can reach any more
    float home = 4;            // a pin home, beyond its place in the home column
    float notCaptured = 20;    // bite: a seat that may not enter its home column yet
    float dangerNext = 1.0f;   // share of a pin's worth lost per hit chance, next roller
    float dangerLater = 0.5f;  // the same for opponents who roll after it
    float finished = 1000;     // a seat with every pin home
};

using SeatValues = std::array<float, kSeats>;

// The worth of a pin at `position` for its seat, in cells.
float pinWorth(const EvaluationWeights& weights, int position);
// Each seat's standing in cells of progress (empty seats 0); `nextRoller`
// is the seat that rolls next.
SeatValues standings(const Table& table, int nextRoller, const EvaluationWeights& weights);
// Each seat's standing less the mean standing of the other teams in play:
// what a seat that maximises it plays for.
SeatValues utilities(const Table& table, const SeatValues& standing);

}  // namespace LudoGame::rules
