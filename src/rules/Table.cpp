/*
 * Works out which moves a roll gives a seat and applies one of them to a plain table.
 * `Table::moves` asks `target` where each pin would land, then uses `loopCell` to put pins of
 * differently placed seats on one shared scale and find captures. `play` trusts the captures
 * recorded in the move, so a move must be played on the table it was made from, or on an equal
 * copy.
 */
#include "rules/Table.h"

namespace LudoGame::rules {

bool isSafe(int routeIndex) {
    switch (routeIndex) {
        case 0:
        case 8:
        case 13:
        case 21:
        case 26:
        case 34:
        case 39:
        case 47:
            return true;
        default:
            return false;
    }
}

int loopCell(int place, int routeIndex) {
    if (routeIndex < 0 || routeIndex > kLastCommon) return -1;
    // Place 3 at route index 20 gives 39 + 20 = 59, and 59 % 52 = 7: the cell that place 0 calls
    // index 7.
    return (place * 13 + routeIndex) % kLoop;
}

int target(Variant variant, int from, int dice, bool hasCaptured) {
    if (dice < 1 || dice > 6 || from < kYard || from >= kHome) return kNoTarget;
    if (from == kYard) return dice == 6 ? kStart : kNoTarget;
    const int to = from + dice;
    if (variant == Variant::Bite && !hasCaptured && from <= kLastCommon && to > kLastCommon) {
        // Round the loop again; the cell just before the start cell is no
        // resting place, so that exact roll does not move the pin.
        const int looped = to - kLoop;
        // From 48 a 6 gives 54 - 52 = 2, while a 3 gives -1, which would otherwise read as the
        // yard.
        return looped < 0 ? kNoTarget : looped;
    }
    return to > kHome ? kNoTarget : to;
}

TableMoves Table::moves(int seat, int dice) const {
    TableMoves out;
    const TableSeat& mover = seats[seat];
    if (!mover.inPlay) return out;
    for (int p = 0; p < kPins; ++p) {
        const int to = target(variant, mover.pins[p], dice, mover.hasCaptured);
        if (to == kNoTarget) continue;
        TableMove& move = out.moves[out.count++];
        move.pin = static_cast<std::int8_t>(p);
        move.from = mover.pins[p];
        move.to = static_cast<std::int8_t>(to);
        move.reachedHome = to == kHome;
        const int cell = loopCell(mover.place, to);
        // Yard and home-column pins all map to cell -1, so without the `cell >= 0` test a pin
        // entering its home column would match them.
        if (cell >= 0 && !isSafe(to) && move.from != kYard) {
            // Only a lone pin of another team is captured.
            int found = 0;
            for (int s = 0; s < kSeats; ++s) {
                if (s == seat || !seats[s].inPlay || partners(s, seat)) continue;
                for (int q = 0; q < kPins; ++q) {
                    if (loopCell(seats[s].place, seats[s].pins[q]) != cell) continue;
                    ++found;
                    move.capturedSeat = static_cast<std::int8_t>(s);
                    move.capturedPin = static_cast<std::int8_t>(q);
                }
            }
            // The count runs over all opposing seats together; the loop leaves the last pin seen,
            // which must be cleared when there were two.
            if (found != 1) move.capturedSeat = move.capturedPin = -1;
        }
        move.extraRoll = dice == 6 || move.capturedSeat >= 0 || move.reachedHome;
    }
    return out;
}

void Table::play(int seat, const TableMove& move) {
    TableSeat& mover = seats[seat];
    mover.pins[move.pin] = move.to;
    if (move.capturedSeat >= 0) {
        seats[move.capturedSeat].pins[move.capturedPin] =
            variant == Variant::Turbo ? kStart : kYard;
        mover.hasCaptured = true;
    }
}

bool Table::finished(int seat) const {
    for (int p : seats[seat].pins) {
        if (p != kHome) return false;
    }
    return true;
}

int Table::nextSeat(int seat) const {
    for (int i = 1; i < kSeats; ++i) {
        const int s = (seat + i) % kSeats;
        if (seats[s].inPlay && !finished(s)) return s;
    }
    // The loop never tests `seat` itself, so it comes back even when it has finished.
    return seat;
}

}  // namespace LudoGame::rules
