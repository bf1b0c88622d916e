#include "rules/Lookahead.h"

namespace LudoGame::rules {

namespace {

// Whether an earlier move of `moves` starts from the same cell as move `i`:
// both leave the same table.
bool repeats(const TableMoves& moves, int i) {
    for (int j = 0; j < i; ++j) {
        if (moves.moves[j].from == moves.moves[i].from) return true;
    }
    return false;
}

void addScaled(SeatValues& sum, const SeatValues& v, float scale) {
    for (int s = 0; s < kSeats; ++s) sum[s] += v[s] * scale;
}

}  // namespace

Lookahead::Lookahead(LookaheadLimits limits, EvaluationWeights weights)
    : limits_(limits), weights_(weights) {}

int Lookahead::choose(const Table& table, int seat, int dice) {
    nodes_ = 0;
    const TableMoves moves = table.moves(seat, dice);
    if (moves.count == 0) return -1;
    if (moves.count == 1) return moves.moves[0].pin;
    // Deeper and deeper; a depth that ran out of budget is not used, so
    // every move of the roll is judged at the same depth.
    int chosen = moves.moves[0].pin;
    for (int rolls = 0; rolls <= limits_.rolls; ++rolls) {
        int best = -1;
        float bestValue = 0;
        for (int i = 0; i < moves.count; ++i) {
            if (repeats(moves, i)) continue;
            const float value = afterMove(table, seat, moves.moves[i], rolls)[seat];
            if (best < 0 || value > bestValue) {
                best = moves.moves[i].pin;
                bestValue = value;
            }
        }
        if (nodes_ > limits_.nodes) break;
        chosen = best;
    }
    return chosen;
}

SeatValues Lookahead::afterMove(Table table, int seat, const TableMove& move, int rolls) {
    ++nodes_;
    table.play(seat, move);
    const int next = move.extraRoll ? seat : table.nextSeat(seat);
    if (rolls == 0 || table.finished(seat) || nodes_ > limits_.nodes) return leaf(table, next);
    return chance(table, next, rolls);
}

SeatValues Lookahead::chance(const Table& table, int roller, int rolls) {
    SeatValues sum{};
    for (int dice = 1; dice <= 6; ++dice) {
        const TableMoves moves = table.moves(roller, dice);
        if (moves.count == 0) {
            // The turn passes; a 6 that moves nothing keeps it.
            const int next = dice == 6 ? roller : table.nextSeat(roller);
            addScaled(sum, rolls > 1 ? chance(table, next, rolls - 1) : leaf(table, next),
                      1.0f / 6);
            continue;
        }
        SeatValues best{};
        bool found = false;
        for (int i = 0; i < moves.count; ++i) {
            if (repeats(moves, i)) continue;
            const SeatValues v = afterMove(table, roller, moves.moves[i], rolls - 1);
            if (!found || v[roller] > best[roller]) {
                best = v;
                found = true;
            }
        }
        addScaled(sum, best, 1.0f / 6);
    }
    return sum;
}

SeatValues Lookahead::leaf(const Table& table, int nextRoller) const {
    return utilities(table, standings(table, nextRoller, weights_));
}

}  // namespace LudoGame::rules
