#pragma once
// Shared set-up of the VNServer tests: a fake-clock frame loop with a stage,
// a recorder on all thirteen handler slots, a controllable wall clock for
// ping lag, and pumping with a frame-count watchdog.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/VNEvent.h"
#include "net/VNServer.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Stage.h"

namespace VNT::test {

inline constexpr std::array<std::string_view, 13> kSlotNames = {
    VNEvent::LOGIN,           VNEvent::LOGIN_ERROR,      VNEvent::REGISTER,
    VNEvent::REGISTER_ERROR,  VNEvent::LOGOUT,           VNEvent::CONNECTION,
    VNEvent::CONNECTION_LOST, VNEvent::CONNECTION_RETRY, VNEvent::CONNECTION_RESUME,
    VNEvent::PING_PONG,       VNEvent::ROOM_JOIN,        VNEvent::ROOM_LEAVE,
    VNEvent::RESPONSE};

struct Seen {
    std::string slot;
    std::string command;
    std::string data;
    std::string root;
};

class VNServerFixture : public ::testing::Test {
  protected:
    std::unique_ptr<VNServer> makeServer(VNServer::VNWebType type = VNServer::VNWebType::NONE,
                                         bool gzip = false, bool encrypt = false,
                                         const std::string& key = "") {
        auto server = std::make_unique<VNServer>(scenes, type, gzip, encrypt, key);
        for (std::string_view name : kSlotNames) {
            server->addEvent(name, [this, name](const VNEvent& e) {
                seen.push_back({std::string(name), e.Command(), e.Data().ToString(), e.rootData()});
            });
        }
        server->setMilliClock([this] { return nowMs; });
        return server;
    }

    // Runs frames without moving the clock until `done` holds; false when the
    // watchdog ran out first.
    bool pumpUntil(const std::function<bool()>& done, int maxFrames = 200000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            loop.tick();
        }
        return done();
    }
    bool pumpUntilSeen(std::size_t count) {
        return pumpUntil([&] { return seen.size() >= count; });
    }

    platform::FakeClock clock{platform::Seconds(0.5)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::scene::SceneManager scenes{loop, stage};
    std::vector<Seen> seen;
    double nowMs = 1.7e12;
};

}  // namespace VNT::test
