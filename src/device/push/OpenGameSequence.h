#pragma once
// The walk into a table's selection that an invitation starts, in real
// time: at the end of the frame the lobby's classic-game entry is pressed
// (it opens the selection panel and asks for the table list) and "Please
// Wait" shows; after 0.5 s it waits for the game server, up to ten times a
// second apart, and 0.5 s later the selection panel preselects the
// player count and the table. Without a lobby nothing is pressed. So the
// connection gets at most ten seconds; then it goes on, connected or not.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/core/Sequence.h"

namespace LudoGame {

namespace OpenGameSequence {

// The lobby as the walk uses it; the app binds it to `LobbyView::instance`,
// the loading overlay and the session, tests to a recording one.
struct Lobby {
    std::function<bool()> exists;
    std::function<void()> playClassicClick;
    std::function<void()> showPleaseWait;
    std::function<bool()> connected;
    std::function<void(const std::string& players, std::int32_t tableId)> selectGameId;
};

platform::Sequence run(platform::Scheduler& scheduler, Lobby lobby, std::string players,
                       std::int32_t tableId);

}  // namespace OpenGameSequence

}  // namespace LudoGame
