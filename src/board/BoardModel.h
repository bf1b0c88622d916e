#pragma once
// The board's fixed tables: the four colours, each colour's route through
// the 76 cells, seat colours and rotation, active seats, the seat of a
// server player, the cross-colour route index, safe cells, drawing layers
// and the turbo score. Pure functions over plain numbers; the screen
// objects that use them live in BoardView and PinView. Any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace LudoGame {

enum class PinColor : std::int32_t { RED = 0, GREEN = 1, YELLOW = 2, BLUE = 3 };

namespace board {

inline constexpr int kCellCount = 76;
inline constexpr int kTrackCells = 52;
inline constexpr int kLayerCount = 15;
inline constexpr int kPinCount = 16;
inline constexpr int kRouteLength = 58;  // entries 0..56 plus the wrap-around cell
inline constexpr int kYard = -1;
inline constexpr int kHome = 56;
inline constexpr int kWrapAround = -2;  // standing on the wrap-around cell (bite variant)
inline constexpr int kWrapAroundIndex = 57;

using Route = std::array<std::int32_t, kRouteLength>;

// Colour numbers outside 0..3 are refused by `validColor`.
bool validColor(std::int32_t color);
std::int32_t startCell(PinColor color);
std::int32_t homeColumnBase(PinColor color);
// The route table of a colour (see the header of BoardModel.cpp).
const Route& path(PinColor color);
// The cell of a position (route index, -2 for the wrap-around cell), or -1
// for a pin with no cell (the yard, or a value outside the route).
std::int32_t cellOf(PinColor color, std::int32_t position);

// The local colour named by the "pinColor" preference; RED for unknown values.
PinColor localColorFromPreference(std::string_view pinColor);
// Degrees (counter-clockwise) the board is turned so that `local` sits where red does.
float boardRotation(PinColor local);
PinColor seatColor(PinColor local, int seat);
// 2, 3 or 4 from the "PlayerType" preference (2 for unknown values).
int activePlayerCount(std::string_view playerType);
bool seatActive(int activeCount, int seat);
// The local player's table place: the `pos` of the record whose user name
// is `localUser`, 0 when none matches.
struct PlayerPlace {
    std::string_view userName;
    std::int32_t pos = 0;
};
std::int32_t localPos(std::span<const PlayerPlace> players, std::string_view localUser);
// The seat (0..3) where a player at table place `pos` is shown.
int seatOfPos(std::int32_t pos, std::int32_t localPos);
// Route index on seat k's colour of a pin of seat j at common position p (0..50).
std::int32_t routeIndexFor(int j, int k, std::int32_t p);
bool isSafeIndex(std::int32_t routeIndex);
// Drawing layer (0..14) of a pin on a cell with these row numbers.
int layerIndex(PinColor local, std::int32_t layerOrderNo, std::int32_t layerleftOrderNo,
               std::int32_t position);
// Side-by-side offsets of n pins on one cell, first pin first.
float stackOffset(int count, int index);
// The turbo score of four pin positions: 112 for a finished pin, else the
// position; never below 0.
std::int32_t turboScore(std::span<const std::int32_t> positions);

}  // namespace board
}  // namespace LudoGame
