#pragma once
// The lobby names of the game server. The app only ever logs into
// `LUDO_LOBBY`.

#include <string_view>

namespace LudoGame::Constants::Lobby {

inline constexpr std::string_view LUDO_LOBBY = "LUDO_LOBBY";
inline constexpr std::string_view SOCCER_LOBBY = "SOCCER_LOBBY";

}  // namespace LudoGame::Constants::Lobby
