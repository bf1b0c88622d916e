/*
 * Builds the four seat looks in layers. Every seat first gets a numbered name and its colour's
 * avatar, then the signed-in player's details replace those of seat 0, and last the computer's
 * names and avatars replace seats 1 to 3. The computer's step compares against seat 0's final
 * picture, so it must stay after the player's.
 */
#include "board/OfflineSeats.h"

#include <algorithm>

#include "account/lang/LanguageController.h"

namespace LudoGame::board {

namespace {

// The computer's players in seats 1 to 3, and a spare avatar for when the
// signed-in player wears one of theirs.
struct ComputerPlayer {
    const char* name;
    const char* avatar;
};
constexpr std::array<ComputerPlayer, 3> kComputer{
    {{"Bot Mira", "6"}, {"Bot Arjun", "7"}, {"Bot Kavi", "8"}}};
constexpr const char* kSpareAvatar = "5";

}  // namespace

std::string colourAvatar(PinColor colour) {
    return std::to_string(static_cast<int>(colour) + 1);
}

std::array<SeatLook, 4> offlineSeats(const OfflineTable& table) {
    std::array<SeatLook, 4> seats;
    for (int s = 0; s < 4; ++s) {
        SeatLook& look = seats[static_cast<std::size_t>(s)];
        look.team = table.teamUp ? s % 2 + 1 : 0;
        look.name = lang::format(lang::Key::player_n, {std::to_string(s + 1)});
        look.picture = colourAvatar(table.colours[static_cast<std::size_t>(s)]);
    }
    if (const auto* p = table.player) {
        SeatLook& me = seats[0];
        me.name = !p->fullName.empty() ? p->fullName : !p->userName.empty() ? p->userName : me.name;
        if (!p->image.empty() && p->image != "default-user") me.picture = p->image;
    }
    if (table.computer) {
        for (std::size_t s = 1; s < 4; ++s) {
            const ComputerPlayer& bot = kComputer[s - 1];
            seats[s].name = bot.name;
            // If seat 0 wears "7", the bot in seat 2 takes "5" instead; colour avatars end at "4",
            // so they cannot clash.
            seats[s].picture = seats[0].picture == bot.avatar ? kSpareAvatar : bot.avatar;
        }
    }
    return seats;
}

}  // namespace LudoGame::board
