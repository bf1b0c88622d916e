#pragma once
// The "hard" computer player: an expectimax search over the next rolls.
// For each move of the current roll it plays the move on a copy of the
// table, then averages over the six values of each following roll the best
// reply of the seat that rolls (every seat plays for its own utility,
// Evaluation.h), `rolls` rolls deep, and scores the tables it reaches with
// the positional evaluation. An extra roll (a 6, a capture, a pin home)
// goes to the same seat. Dice are taken as fair. Moves that leave the same
// table (two pins in the yard) are searched once.
//
// The work per choice is bounded by a budget of tables played out rather
// than by a clock, so a choice depends only on the table and a seeded game
// always plays the same way. The search deepens one roll at a time and
// keeps the deepest pass it finished within the budget, so every move of
// the roll is judged at the same depth. Two rolls deep a choice plays out
// at most 2,508 tables (4 moves, then 6 rolls of 4 replies, twice, plus the
// shallower passes), inside the default budget; bench_computer measures the
// time this takes. The search runs on the stack and allocates nothing. Any
// thread; one search at a time per object.

#include <cstdint>

#include "rules/Evaluation.h"
#include "rules/Table.h"

namespace LudoGame::rules {

struct LookaheadLimits {
    int rolls = 2;              // rolls looked at after the move
    std::int32_t nodes = 4000;  // tables played out per choice, at most
};

class Lookahead {
  public:
    explicit Lookahead(LookaheadLimits limits = {}, EvaluationWeights weights = {});

    // The pin (0..3) that `seat` moves with `dice`; -1 when none may move.
    int choose(const Table& table, int seat, int dice);
    // Tables played out by the last choice.
    std::int32_t lastNodes() const { return nodes_; }

  private:
    SeatValues afterMove(Table table, int seat, const TableMove& move, int rolls);
    SeatValues chance(const Table& table, int roller, int rolls);
    SeatValues leaf(const Table& table, int nextRoller) const;

    LookaheadLimits limits_;
    EvaluationWeights weights_;
    std::int32_t nodes_ = 0;
};

}  // namespace LudoGame::rules
