#pragma once
// The board art's data: the centre of each of the 76 cells with its two
// row numbers, and the 16 yard spots in pin order (red, green, yellow,
// blue), in board units (the board is `size` units square, y down). Read
// from the geometry JSON of the content catalogue; a file that lacks a cell
// or a spot, or holds a value of the wrong kind, is refused whole. Value
// type; any thread.

#include <array>
#include <filesystem>
#include <string_view>

#include "board/BoardModel.h"
#include "platform/core/Result.h"

namespace LudoGame::board {

struct CellGeometry {
    float x = 0;
    float y = 0;
    std::int32_t layerOrderNo = 1;
    std::int32_t layerleftOrderNo = 1;
};

struct YardSpot {
    PinColor colour = PinColor::RED;
    float x = 0;
    float y = 0;
};

struct BoardGeometry {
    float size = 1500;
    float cellSize = 100;
    std::array<CellGeometry, kCellCount> cells{};
    std::array<YardSpot, kPinCount> yardSpots{};

    static platform::Result<BoardGeometry> parse(std::string_view text);
    static platform::Result<BoardGeometry> load(const std::filesystem::path& file);
};

}  // namespace LudoGame::board
