/*
 * Picks a pin in one pass over the legal moves, without weighing what a move leads to.
 */
#include "rules/EasyChoice.h"

namespace LudoGame::rules {

int easyChoice(const Table& table, int seat, int dice) {
    const TableMoves moves = table.moves(seat, dice);
    int best = -1;
    int bestFrom = 0;
    for (const TableMove& move : moves) {
        if (move.from == kYard) return move.pin;  // every 6 brings a pin out
        // The strict comparison keeps the first listed of equally advanced pins.
        if (best < 0 || move.from > bestFrom) {
            best = move.pin;
            bestFrom = move.from;
        }
    }
    return best;
}

}  // namespace LudoGame::rules
