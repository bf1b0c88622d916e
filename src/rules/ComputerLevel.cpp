/*
 * Converts levels to their names and back, with `levelName` as the one place that holds the
 * spellings.
 */
#include "rules/ComputerLevel.h"

namespace LudoGame::rules {

std::string_view levelName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy:
            return "easy";
        case ComputerLevel::Hard:
            return "hard";
        // Covers Normal and any value outside the enum.
        default:
            return "normal";
    }
}

// The match is exact, so "Easy" finds nothing.
std::optional<ComputerLevel> levelNamed(std::string_view name) {
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        if (levelName(level) == name) return level;
    }
    return std::nullopt;
}

}  // namespace LudoGame::rules
