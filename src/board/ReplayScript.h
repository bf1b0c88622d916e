#pragma once
// A match record turned back into the game server's messages, so that the
// real board plays a finished match as it played it live: the table, each
// turn's dice notice, the roll, the move with its capture, seats leaving,
// and the end with the winners. Each step carries the time since the step
// before it, from the record's event times. The board's own walking and
// capturing of pins does the rest. Plain data; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "fairplay/MatchRecord.h"
#include "platform/codec/Json.h"

namespace LudoGame {

struct ReplayStep {
    std::int64_t afterMs = 0;  // since the step before
    std::string command;       // "UPDATE_PLAYER_EVENT", "DICE_TURN_EVENT", …
    platform::codec::Json param;
};

std::vector<ReplayStep> replaySteps(const fairplay::MatchRecord& record);

}  // namespace LudoGame
