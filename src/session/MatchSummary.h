#pragma once
// One finished match in a few words, as the recent-matches list and the
// replay screen show it: when it ended (the device's local time), the mode
// with its player count and fee, who played, and how it went for the
// player looking at it (their place and prize, or the winner when they did
// not play). Plain functions over a match record; any thread (the local
// time zone is the process's).

#include <cstdint>
#include <string>
#include <string_view>

#include "fairplay/MatchRecord.h"

namespace LudoGame {

struct MatchSummary {
    std::string date;     // "22 Dec 2025, 10:40"
    std::string mode;     // "Classic · 2 players · 100 chips"
    std::string players;  // "Mira, Ravi"
    std::string result;   // "Won · +180 chips", "Lost", "Won by Ravi"
};

// `viewer` is the user name of the player looking at it.
MatchSummary summarize(const fairplay::MatchRecord& record, std::string_view viewer);
// An instant (ms since 1970) in the device's local time, "22 Dec 2025, 10:40".
std::string localDateText(std::int64_t ms);
// An amount of the game's currency: "180 chips" for a chips game, "₹180" for cash.
std::string amountText(const fairplay::RecordGame& game, float amount);

}  // namespace LudoGame
