#pragma once
// The preset phrases of the board's chat panel: each travels as its text key
// (the game server relays keys in every room, typed texts only at private
// tables) and is shown in the reader's language, from the language
// tables. Main thread only (the lookups read the language controller).

#include <span>
#include <string>
#include <string_view>

namespace LudoGame::chat {

struct Phrase {
    std::string_view key;  // a key of the language tables
};

// In the order the panel shows them.
std::span<const Phrase> presetPhrases();
// The text to show for a received chat message: a phrase's text in the
// current language for its key, any other message as it came.
std::string shownText(std::string_view message);

}  // namespace LudoGame::chat
