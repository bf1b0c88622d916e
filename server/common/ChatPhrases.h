#pragma once
// The preset chat phrases of the board's chat panel, by their text keys. A
// phrase travels as its key, so that every player reads it in their own
// language, and the server lets phrases into every room while typed texts
// are for private tables only. Thread-safe.

#include <string_view>

namespace server {

bool isPresetPhrase(std::string_view message);

}  // namespace server
