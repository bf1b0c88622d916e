#pragma once
// A Ludo table as the computer players plan over it: up to four seats of
// four pins, the moves a roll allows, captures and extra rolls. It is the
// one model shared by the offline engine and the game server, each of which
// keeps its own authoritative rules and copies its state into a `Table`
// when a computer seat must choose; the levels (ComputerLevel.h) search
// over it. Not a game: no dice, no turn order beyond "the next seat in
// play", no places.
//
// Positions are route indices of the seat's own colour: -1 yard, 0 start
// cell, 1..50 common track, 51..55 home column, 56 home. A seat's `place`
// (0..3) puts its start cell 13 * place cells along the common loop of 52
// cells. Safe cells (route indices 0, 8, 13, 21, 26, 34, 39, 47, the same
// cells for every colour) never see a capture; a cell where two or more
// pins of other teams stand is no capture either. Seats of one team never
// capture each other. Variants: classic; turbo (a captured pin goes back to
// its start cell); bite (a seat that has not captured yet goes round the
// loop again instead of entering its home column).
//
// A plain value of a few dozen bytes: copying and playing moves allocate
// nothing. Any thread.

#include <array>
#include <cstdint>

namespace LudoGame::rules {

inline constexpr int kSeats = 4;
inline constexpr int kPins = 4;
inline constexpr int kYard = -1;
inline constexpr int kStart = 0;
inline constexpr int kLastCommon = 50;
inline constexpr int kHome = 56;
inline constexpr int kLoop = 52;

enum class Variant : std::uint8_t { Classic, Turbo, Bite };

struct TableSeat {
    std::array<std::int8_t, kPins> pins{kYard, kYard, kYard, kYard};
    std::int8_t place = 0;  // 0..3
    std::int8_t team = 0;   // 0..3; seats with the same team are partners
    bool inPlay = false;    // false for an empty seat or one that left
    bool hasCaptured = false;
};

struct TableMove {
    std::int8_t pin = 0;  // 0..3
    std::int8_t from = 0;
    std::int8_t to = 0;
    std::int8_t capturedSeat = -1;
    std::int8_t capturedPin = -1;
    bool reachedHome = false;
    bool extraRoll = false;  // a 6, a capture or a pin reaching home
};

// The moves of one roll, in pin order (0 to 4 of them).
struct TableMoves {
    std::array<TableMove, kPins> moves{};
    int count = 0;

    const TableMove* begin() const { return moves.data(); }
    const TableMove* end() const { return moves.data() + count; }
};

bool isSafe(int routeIndex);
// Cell (0..51) of a pin on the common loop, or -1 for a pin off it.
int loopCell(int place, int routeIndex);
// Where a pin at `from` lands with `dice`; -2 when it may not move.
inline constexpr int kNoTarget = -2;
int target(Variant variant, int from, int dice, bool hasCaptured);

struct Table {
    Variant variant = Variant::Classic;
    std::array<TableSeat, kSeats> seats{};

    // The moves of `seat` with `dice`, with their captures filled in.
    TableMoves moves(int seat, int dice) const;
    // Plays a move from `moves(seat, …)`.
    void play(int seat, const TableMove& move);
    // The seat after `seat` in turn order that is in play and not finished;
    // `seat` itself when no other is.
    int nextSeat(int seat) const;
    bool finished(int seat) const;
    bool partners(int a, int b) const { return seats[a].team == seats[b].team; }
};

}  // namespace LudoGame::rules
