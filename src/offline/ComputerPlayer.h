#pragma once
// The computer opponent of a local game at one of its levels, behind one
// interface: "normal" is the fixed order of preferences of BotChoice.h;
// "easy" and "hard" copy the game into the shared table model
// (rules/Table.h) and choose there (rules/EasyChoice.h, rules/Lookahead.h).
// Each choice is among the moving player's movable pins. One object per
// game; a choice allocates nothing. Not shared between threads.

#include <memory>
#include <optional>

#include "offline/LocalGame.h"
#include "rules/ComputerLevel.h"
#include "rules/Table.h"
#include "session/LocalStore.h"

namespace LudoGame {

using rules::ComputerLevel;

class ComputerPlayer {
  public:
    virtual ~ComputerPlayer() = default;
    virtual ComputerLevel level() const = 0;
    // Index (0 to 3) of the moving player's pin to move with the current
    // roll, or none when no pin may move.
    virtual std::optional<int> choose(const LocalGame& game) = 0;
};

std::unique_ptr<ComputerPlayer> makeComputerPlayer(ComputerLevel level);
// The level of the "ComputerLevel" preference; "normal" when unset or unknown.
ComputerLevel storedComputerLevel(const LocalStore& store);

// The game's players as a table: players 0 to 3 at places 0 to 3, the
// shown seats in play, team-up partners in one team.
rules::Table tableOf(const LocalGame& game);

}  // namespace LudoGame
