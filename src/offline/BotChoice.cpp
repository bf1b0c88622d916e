/*
 * Tries the rules from most to least wanted and returns the first pin that meets one, so the order
 * of the checks is the strategy itself. No match gives none.
 */
#include "offline/BotChoice.h"

#include <algorithm>
#include <functional>

#include "board/BoardModel.h"

namespace LudoGame {

std::optional<int> botChoice(const LocalGame& game) {
    const auto& pins = game.player(game.numberOfPlayer).pins;
    const std::int32_t n = game.numberGot;
    const int count = static_cast<int>(std::min<std::size_t>(pins.size(), 4));
    auto first =
        [&](const std::function<bool(const Ludo::model::Pin&)>& rule) -> std::optional<int> {
        for (int i = 0; i < count; ++i) {
            if (rule(pins[i])) return i;
        }
        return std::nullopt;
    };
    // An empty pin list also has no pin off the yard, hence the count check below.
    const bool allInYard =
        first([](const auto& p) { return p.currentPosition != board::kYard; }) == std::nullopt;
    if (n == 6 && allInYard && count > 0) return 0;
    if (auto i = first([&](const auto& p) {
            return p.currentPosition >= 0 && game.findBytePinId(p.id) != 0;
        })) {
        return i;
    }
    if (n == 6) {
        if (auto i = first([](const auto& p) { return p.currentPosition == board::kYard; }))
            return i;
    }
    if (auto i = first([&](const auto& p) {
            // Passing 50 leads into the home column: 47 with a 5 gives 52, while 45 gives 50 and
            // fails that test.
            const std::int32_t d = p.currentPosition + n;
            return LocalGame::safeIndex(d) || (p.currentPosition >= 0 && d > 50 && p.moveble);
        })) {
        return i;
    }
    return first([](const auto& p) { return p.currentPosition >= 0 && p.moveble; });
}

}  // namespace LudoGame
