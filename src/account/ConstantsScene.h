#pragma once
// The names of the app's scenes.

#include <string_view>

namespace LudoGame::Constants::Scene {

inline constexpr std::string_view SPLASH_SCENE = "SplashScreen";
inline constexpr std::string_view LOBBY_SCENE = "LobbyScene";
// The online board of the built-in theme; themed boards come from the
// content catalogue.
inline constexpr std::string_view BOARD_SCENEs = "Board";
inline constexpr std::string_view LOCAL_BOARD_SCENE = "LocalPlayerBoard";
inline constexpr std::string_view WITH_COMPUTER_BOARD_SCENE = "withComputerPlayerBoard";
// The player's recent online matches, and the replay of one of them.
inline constexpr std::string_view RECENT_MATCHES_SCENE = "RecentMatches";
inline constexpr std::string_view REPLAY_SCENE = "ReplayBoard";

}  // namespace LudoGame::Constants::Scene
