#pragma once
// The order of a result screen's rows and the place each row shows: the
// winners first, then the places, then those who left. Pure functions over
// the player records of the board's last full player update. Any thread.

#include <cstddef>
#include <vector>

#include "session/model/MatchRecords.h"

namespace LudoGame::board {

struct ResultRow {
    std::size_t player = 0;  // index into the player list
    int place = 0;           // 1 to 4; 0 for a player with no place (left, cancelled)
};

// An online game: the winners by `winPos`, then the players still at the
// table (playing or lost) by score, the highest first, then those who left
// or lost their connection, then any other status; the players at the table
// take the places after the winners'. Before anybody has won (the local
// player removed while the others play on) no row has a place. Ties keep
// the list's order.
std::vector<ResultRow> onlineResultOrder(const std::vector<Ludo::model::Player>& players);

// An offline game of the players at `seats` (indices into the list): the
// finished players by `winPos`, then the others by how far their pins have
// come, the furthest first, each a place further. In team-up play the pair
// that finished shares place 1, before the other pair at place 2.
std::vector<ResultRow> offlineResultOrder(const std::vector<Ludo::model::Player>& players,
                                          const std::vector<std::size_t>& seats, bool teamUp);

}  // namespace LudoGame::board
