#pragma once
// Helpers that put a local game into a given position for the rule tables.

#include <array>
#include <initializer_list>

#include "offline/LocalGame.h"

namespace LudoGame::test {

inline LocalGameMode modeOf(int seats, LocalPlay play = LocalPlay::Single,
                            LocalOpponent opponent = LocalOpponent::People) {
    return LocalGameMode{seats, play, opponent};
}

inline void placePins(LocalGame& game, int player, std::array<int, 4> positions) {
    for (int i = 0; i < 4; ++i) game.player(player).pins[i].currentPosition = positions[i];
}

inline void finish(LocalGame& game, int player, int winPos) {
    placePins(game, player, {56, 56, 56, 56});
    game.player(player).status = Ludo::model::Player::Status::WINNER;
    game.player(player).winPos = winPos;
    ++game.numberOfWin;
}

// Pin id of player k's pin i.
constexpr int pinId(int player, int index) {
    return 4 * player + index + 1;
}

}  // namespace LudoGame::test
