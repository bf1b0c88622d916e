#pragma once
// Who sits where at an offline board, as the seats show it: the person
// holding the device in seat 0 under the signed-in player's own name and
// picture (or "Player 1" and the colour's avatar when nobody is signed in),
// the computer's seats under names and avatars of their own, the other
// people of a pass-and-play game as "Player 2" to "Player 4" with their
// colour's avatar. In team-up play seats 0 and 2 are team 1, seats 1 and 3
// team 2. Pure data, no screen objects; the names of the seats come from
// the language tables. Main thread only.

#include <array>
#include <string>

#include "board/BoardModel.h"
#include "session/model/AccountRecords.h"

namespace LudoGame::board {

struct SeatLook {
    std::string name;
    // As a player record's `image`: a built-in avatar's name ("3") or a
    // web address.
    std::string picture;
    int team = 0;  // 1 or 2 in team-up play, else 0
};

struct OfflineTable {
    bool computer = false;  // the computer plays seats 1 to 3
    bool teamUp = false;
    std::array<PinColor, 4> colours{};  // of seats 0 to 3
    // The signed-in player; nullptr when nobody is.
    const Ludo::model::User* player = nullptr;
};

std::array<SeatLook, 4> offlineSeats(const OfflineTable& table);

// The built-in avatar of a colour in offline games ("1" for red … "4" for blue).
std::string colourAvatar(PinColor colour);

}  // namespace LudoGame::board
