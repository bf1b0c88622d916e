#pragma once
// The game requests the board sends, and whether the game server is
// connected. `SessionBoardRequests` sends them through
// `ServerManager::Instance` (nothing happens while there is none); tests
// record them instead. Main thread only.

#include <cstdint>
#include <string>

namespace LudoGame {

class BoardRequests {
  public:
    virtual ~BoardRequests() = default;
    virtual bool connected() const = 0;
    virtual void playerUpdateRequest(const std::string& roomName) = 0;
    virtual void diceClickRequest(const std::string& roomName) = 0;
    virtual void pinClickRequest(const std::string& roomName, std::int32_t pinId) = 0;
    virtual void leaveRoom(const std::string& roomName) = 0;
    // The player's own seed for the fair dice of the room's match.
    virtual void diceSeedRequest(const std::string& roomName, const std::string& seed) = 0;
};

class SessionBoardRequests final : public BoardRequests {
  public:
    bool connected() const override;
    void playerUpdateRequest(const std::string& roomName) override;
    void diceClickRequest(const std::string& roomName) override;
    void pinClickRequest(const std::string& roomName, std::int32_t pinId) override;
    void leaveRoom(const std::string& roomName) override;
    void diceSeedRequest(const std::string& roomName, const std::string& seed) override;
};

}  // namespace LudoGame
