/*
 * Leads the lobby to an invited table as one coroutine, from the button press through the wait for
 * the connection to the selection.
 */
#include "device/push/OpenGameSequence.h"

namespace LudoGame::OpenGameSequence {

// Lobby, players and id are taken by value, because the coroutine outlives its caller's arguments.
platform::Sequence run(platform::Scheduler& scheduler, Lobby lobby, std::string players,
                       std::int32_t tableId) {
    co_await platform::nextFrame(scheduler);
    if (lobby.exists()) lobby.playClassicClick();
    lobby.showPleaseWait();
    co_await platform::waitReal(scheduler, platform::Seconds(0.5));
    for (int tries = 0; tries < 10 && !lobby.connected(); ++tries)
        co_await platform::waitReal(scheduler, platform::Seconds(1));
    co_await platform::waitReal(scheduler, platform::Seconds(0.5));
    // Asked again, since the lobby may have gone during the waits, which can last 11 seconds
    // together.
    if (lobby.exists()) lobby.selectGameId(players, tableId);
}

}  // namespace LudoGame::OpenGameSequence
