#pragma once
// The strength levels of a computer player, named as the preference, the
// backend setting and the command line spell them: "easy", "normal",
// "hard". "normal" is each side's own fixed order of preferences (the
// offline engine's and the game server's); "easy" (EasyChoice.h) and
// "hard" (Lookahead.h) choose over a `Table`. Any thread.

#include <optional>
#include <string_view>

namespace LudoGame::rules {

enum class ComputerLevel { Easy, Normal, Hard };

std::string_view levelName(ComputerLevel level);
// The level of that name, or none.
std::optional<ComputerLevel> levelNamed(std::string_view name);

}  // namespace LudoGame::rules
