#pragma once
// The board's requests on an offline board: there is no game server, so
// nothing is sent and the board counts as connected; the leave request
// (the board's yes control of the leave confirmation) leaves the offline
// game through `LocalBoardView::instance`. Main thread only.

#include "board/BoardRequests.h"

namespace LudoGame {

class LocalBoardRequests final : public BoardRequests {
  public:
    bool connected() const override { return true; }
    void playerUpdateRequest(const std::string&) override {}
    void diceClickRequest(const std::string&) override {}
    void pinClickRequest(const std::string&, std::int32_t) override {}
    void leaveRoom(const std::string& roomName) override;
    // Offline dice come from the device; no server asks for a seed.
    void diceSeedRequest(const std::string&, const std::string&) override {}
};

}  // namespace LudoGame
