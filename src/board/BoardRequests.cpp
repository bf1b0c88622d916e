/*
 * Forwards each board request to the server session, looking the session up anew on every call, so
 * this class holds no state and a request made without a session is dropped without an error.
 */
#include "board/BoardRequests.h"

#include "net/VNObject.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"

namespace LudoGame {

// True only when the session, its client object and the connection are all there.
bool SessionBoardRequests::connected() const {
    auto* session = ServerManager::Instance;
    return session && session->vnt() && session->vnt()->isConnected();
}

void SessionBoardRequests::playerUpdateRequest(const std::string& roomName) {
    if (auto* session = ServerManager::Instance) session->PlayerUpdateRequest(roomName);
}

void SessionBoardRequests::diceClickRequest(const std::string& roomName) {
    if (auto* session = ServerManager::Instance) session->diceClick(GameParams::room(roomName));
}

void SessionBoardRequests::pinClickRequest(const std::string& roomName, std::int32_t pinId) {
    if (auto* session = ServerManager::Instance) {
        session->PinClick(GameParams::pinClick(roomName, pinId));
    }
}

void SessionBoardRequests::leaveRoom(const std::string& roomName) {
    if (auto* session = ServerManager::Instance) {
        const VNT::VNObject empty;
        session->leaveRoom(roomName, &empty);
    }
}

// Sent straight through the client object instead of a session method, so that object must be
// checked too. The seed is added to the usual room parameters.
void SessionBoardRequests::diceSeedRequest(const std::string& roomName, const std::string& seed) {
    auto* session = ServerManager::Instance;
    if (!session || !session->vnt()) return;
    VNT::VNObject param = GameParams::room(roomName);
    param.PutUtfString("SEED", seed);
    session->vnt()->sendRequest("DiceSeedRequest", param);
}

}  // namespace LudoGame
