#pragma once
// Timers and limits of one match. Production values are the defaults; tests
// set short ones. All durations are in milliseconds of the injected clock.

#include <chrono>

#include "rules/ComputerLevel.h"

namespace server::game {

using Millis = std::chrono::milliseconds;

struct MatchSettings {
    Millis playerWait{20000};  // waiting for people before bots fill the seats
    Millis gameWait{5000};     // countdown once the table is full
    Millis initDelay{3000};    // "Now Initialising Your Game" before the first turn
    Millis turnTime{15000};    // to roll, and again to pick a pin
    Millis moveDelay{1500};    // the board's move animation before the next turn
    Millis noMoveDelay{1000};  // a roll that moves nothing, before the next turn
    Millis botDelayMin{800};   // a bot acts after a human-like pause ...
    Millis botDelayMax{2200};  // ... drawn between these
    Millis turboDuration{300000};
    Millis settleRetry{2000};  // storing an end again after the database failed
    int maxSkips = 3;          // skipped turns after which a player leaves the game
    bool botsInFunGames = true;
    LudoGame::rules::ComputerLevel botLevel = LudoGame::rules::ComputerLevel::Normal;
};

}  // namespace server::game
