#include "rules/EasyChoice.h"

namespace LudoGame::rules {

int easyChoice(const Table& table, int seat, int dice) {
    const TableMoves moves = table.moves(seat, dice);
    int best = -1;
    int bestFrom = 0;
    for (const TableMove& move : moves) {
        // A pin leaving the yard counts as the least advanced of all.
        if (best < 0 || move.from > bestFrom) {
            best = move.pin;
            bestFrom = move.from;
        }
    }
    return best;
}

}  // namespace LudoGame::rules
