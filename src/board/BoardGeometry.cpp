/*
 * Turns the geometry JSON into a BoardGeometry, or into an error that names the first part
 * refused. The loader reads the file into memory and passes the text to the parser, which checks
 * the two sizes, then the cells, then the yard spots. Small helpers each fetch one typed value by
 * key, and the first failure ends the parse, so a half-filled result never reaches the caller.
 */
#include "board/BoardGeometry.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace LudoGame::board {
namespace {

using nlohmann::json;

// Accepts integers as well as fractions, and leaves `out` untouched when the key is absent or
// holds another type.
bool number(const json& o, const char* key, float& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return false;
    out = it->get<float>();
    return true;
}

// A fraction such as 3.0 is refused, and so is a number outside 1..15. `out` may already hold the
// refused number when this returns false.
bool row(const json& o, const char* key, std::int32_t& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return false;
    out = it->get<std::int32_t>();
    return out >= 1 && out <= kLayerCount;
}

bool colour(const json& o, PinColor& out) {
    auto it = o.find("colour");
    if (it == o.end() || !it->is_string()) return false;
    const auto& s = it->get_ref<const std::string&>();
    static constexpr std::array<std::string_view, 4> kNames{"RED", "GREEN", "YELLOW", "BLUE"};
    // The position in kNames is the enum value, so the list must keep the order of PinColor. The
    // match is exact: "red" is refused.
    for (int i = 0; i < 4; ++i) {
        if (s == kNames[i]) {
            out = static_cast<PinColor>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

platform::Result<BoardGeometry> BoardGeometry::parse(std::string_view text) {
    // With exceptions switched off, bad text yields a discarded value, which the next check turns
    // into an error.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return platform::Error{"geometry: not a JSON object"};
    BoardGeometry g;
    if (!number(doc, "size", g.size) || !number(doc, "cellSize", g.cellSize)) {
        return platform::Error{"geometry: size and cellSize must be numbers"};
    }
    const auto cells = doc.find("cells");
    if (cells == doc.end() || !cells->is_array() || cells->size() != kCellCount) {
        return platform::Error{"geometry: cells must list 76 cells"};
    }
    for (int i = 0; i < kCellCount; ++i) {
        const json& c = (*cells)[i];
        auto& cell = g.cells[i];
        if (!c.is_object() || !number(c, "x", cell.x) || !number(c, "y", cell.y) ||
            !row(c, "layerOrderNo", cell.layerOrderNo) ||
            !row(c, "layerleftOrderNo", cell.layerleftOrderNo)) {
            return platform::Error{"geometry: cell " + std::to_string(i) + " is malformed"};
        }
    }
    const auto spots = doc.find("yardSpots");
    if (spots == doc.end() || !spots->is_array() || spots->size() != kPinCount) {
        return platform::Error{"geometry: yardSpots must list 16 spots"};
    }
    for (int i = 0; i < kPinCount; ++i) {
        const json& s = (*spots)[i];
        auto& spot = g.yardSpots[i];
        // Spots come in blocks of four per colour: spot 5 gives 5 / 4 = 1 and must be GREEN. The
        // colour is read first because the last test compares it.
        if (!s.is_object() || !colour(s, spot.colour) || !number(s, "x", spot.x) ||
            !number(s, "y", spot.y) || static_cast<int>(spot.colour) != i / 4) {
            return platform::Error{"geometry: yard spot " + std::to_string(i) + " is malformed"};
        }
    }
    return g;
}

platform::Result<BoardGeometry> BoardGeometry::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return platform::Error{"geometry: cannot read " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

}  // namespace LudoGame::board
