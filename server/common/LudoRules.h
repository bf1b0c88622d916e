#pragma once
// The rules of an online match, as pure functions over the pin positions of
// the seats: which pins a roll may move, where a move lands, captures, extra
// turns, the turbo score and the bots' choice of pin at their level.
//
// Positions are route indices of the seat's own colour: -1 yard, 0 start
// cell, 1..50 common track, 51..55 home column, 56 home. A seat's `pos`
// (0..3) places its start cell 13 * pos cells along the common loop, so two
// seats meet on a common cell when their absolute cells match. Safe cells
// (route indices 0, 8, 13, 21, 26, 34, 39, 47) never see a capture.
//
// Variants: classic; turbo (pins start on the start cell, a captured pin
// goes back to its start cell, the match runs against a clock and ends on
// the score); bite (a seat that has not captured yet may not enter its home
// column: a pin passing route index 50 goes round the loop again).
// Thread-safe (no state).

#include <array>
#include <optional>
#include <vector>

#include "rules/ComputerLevel.h"
#include "rules/Table.h"
#include "server/common/GameCatalog.h"

namespace server::rules {

inline constexpr int kYard = -1;
inline constexpr int kStart = 0;
inline constexpr int kLastCommon = 50;
inline constexpr int kHome = 56;

enum class Variant { Classic, Turbo, Bite };
Variant variantOf(GameSubType subType);

struct SeatState {
    int pos = 0;  // place at the table, 0..3
    std::array<int, 4> pins{-1, -1, -1, -1};
    bool inPlay = true;        // false once the seat left: its pins leave the board
    bool hasCaptured = false;  // bite variant: may enter the home column
};

struct Move {
    int seat = 0;
    int pin = 0;  // 0..3
    int from = 0;
    int to = 0;
    int capturedSeat = -1;
    int capturedPin = -1;
    bool reachedHome = false;
    bool extraTurn = false;
};

bool isSafe(int routeIndex);
// Cell number on the common loop (0..51), or -1 off the loop.
int absoluteCell(int pos, int routeIndex);
// Where a pin at `from` lands with `dice`, or none when it may not move.
std::optional<int> target(Variant variant, int from, int dice, bool hasCaptured);
std::array<bool, 4> movablePins(Variant variant, const SeatState& seat, int dice);
bool anyMovable(Variant variant, const SeatState& seat, int dice);
// Applies the move to `seats` when it is allowed.
std::optional<Move> applyMove(Variant variant, std::vector<SeatState>& seats, int seat, int pin,
                              int dice);
int startPosition(Variant variant);
bool allHome(const SeatState& seat);
// 112 per pin at home, the position for the others, never below 0.
int score(const SeatState& seat);

// The pin a bot moves, among the movable ones; -1 when none can move. The
// first is the "normal" level's choice: capture, reach home, leave the yard,
// enter the home column, safe cells and escapes score, cells an opponent can
// reach cost. "easy" and "hard" choose over the shared table model
// (rules/EasyChoice.h, rules/Lookahead.h).
int chooseBotPin(Variant variant, const std::vector<SeatState>& seats, int seat, int dice);
int chooseBotPin(LudoGame::rules::ComputerLevel level, Variant variant,
                 const std::vector<SeatState>& seats, int seat, int dice);
// The seats as the levels' table: seat i of `seats` is seat i of the table,
// at its place, its own team.
LudoGame::rules::Table tableOf(Variant variant, const std::vector<SeatState>& seats);

}  // namespace server::rules
