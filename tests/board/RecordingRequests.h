#pragma once
// The board's requests for the tests: each one recorded as a line of text
// ("DiceClickRequest room-1", ...), and a connection that is up or down as
// the test sets it.

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardRequests.h"

namespace LudoGame::test {

struct RecordingRequests final : BoardRequests {
    bool up = true;
    std::vector<std::string> sent;
    bool connected() const override { return up; }
    void playerUpdateRequest(const std::string& room) override {
        sent.push_back("PlayerUpdateRequest " + room);
    }
    void diceClickRequest(const std::string& room) override {
        sent.push_back("DiceClickRequest " + room);
    }
    void pinClickRequest(const std::string& room, std::int32_t id) override {
        sent.push_back("PinClickRequest " + room + " " + std::to_string(id));
    }
    void leaveRoom(const std::string& room) override { sent.push_back("leave " + room); }
    void diceSeedRequest(const std::string& room, const std::string& seed) override {
        sent.push_back("DiceSeedRequest " + room + " " + seed);
    }
};

}  // namespace LudoGame::test
