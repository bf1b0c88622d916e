/*
 * Ties the player to the session in both directions: session events become onMessage calls, and
 * the player's requests go back through the matching session operations. Its pauses run on the
 * loop's scheduler.
 */
#include "cli/SessionAutoPlayer.h"

#include "net/VNObject.h"
#include "session/CommandTable.h"

namespace LudoCli {

// The player gets *this as its link before construction is complete, and just keeps the reference.
// subscriptions_ is declared last, so at destruction the handlers go before the timer and the
// player they call.
SessionAutoPlayer::SessionAutoPlayer(LudoGame::ServerManager& session, platform::FrameLoop& loop,
                                     AutoPlayer::Options options)
    : session_(session), loop_(loop), player_(*this, std::move(options)) {
    for (const auto& route : LudoGame::commandRoutes()) {
        subscriptions_.push_back(
            route.event->subscribe([this, command = route.command](const VNT::VNObject& p) {
                player_.onMessage(command, p.toJson());
            }));
    }
    subscriptions_.push_back(LudoGame::ServerManager::RoomLeaveEventer.subscribe(
        [this](const VNT::VNObject& p) { player_.onMessage("_leave_room", p.toJson()); }));
}

// A command without an operation of its own is sent raw, and is dropped when the session has no
// connection object.
void SessionAutoPlayer::send(std::string_view command, const AutoPlayer::Json& param) {
    const VNT::VNObject p = VNT::VNObject::fromJson(param);
    if (command == "GameListRequest") {
        session_.GameListRequest(p);
    } else if (command == "JoinRoomRequest") {
        session_.joinRoomRequest(p);
    } else if (command == "PlayerUpdateRequest") {
        session_.PlayerUpdateRequest(param.value("ROOM_NAME", ""));
    } else if (command == "DiceClickRequest") {
        session_.diceClick(p);
    } else if (command == "PinClickRequest") {
        session_.PinClick(p);
    } else if (auto* vnt = session_.vnt()) {
        vnt->sendRequest(command, p);
    }
}

// Holds a single timer, so a newer call takes the place of the older one, as the link's contract
// allows.
void SessionAutoPlayer::after(AutoPlayer::Millis delay, std::function<void()> action) {
    timer_ = loop_.scheduler().after(std::chrono::duration_cast<platform::Seconds>(delay),
                                     std::move(action));
}

}  // namespace LudoCli
