#pragma once
// Shared set-up of the session tests: a fake-clock frame loop with a stage
// and scene manager, in-memory preferences and credentials, a fake
// reachability, the App holder, a scripted game server polled every frame,
// and a recorder on every session event.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "account/LanguageTables.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceState.h"
#include "platform/device/Reachability.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/CommandTable.h"
#include "session/GamePeer.h"
#include "session/LocalStore.h"
#include "session/ServerManager.h"

namespace LudoGame::test {

struct SeenEvent {
    std::string name;
    std::string param;
};

class SessionFixture : public ::testing::Test {
  protected:
    SessionFixture()
        : pollPeer_(loop.on(platform::FramePhase::Input,
                            [this](const platform::Time&) { peer.poll(); })) {
        App::instance = &app;
        connectionCounter_ = ServerManager::OnConnectionEventer.subscribe(
            [this](const VNT::VNObject&) { ++connections_; });
    }
    ~SessionFixture() override {
        session.reset();
        App::instance = nullptr;
        platform::Log::setSink({});
        platform::Log::setEnabled(false);
    }

    ServerManager::Settings settingsFor(const GamePeer& p) const {
        ServerManager::Settings s;
        s.host = "127.0.0.1";
        s.tcpPort = p.port();
        return s;
    }
    ServerManager& start(ServerManager::Settings s, platform::ui::Node* reporter = nullptr) {
        session = std::make_unique<ServerManager>(
            ServerManager::Services{loop, scenes, store, reachability, device}, std::move(s),
            reporter);
        return *session;
    }
    ServerManager& start() { return start(settingsFor(peer)); }

    // Records every event that carries a parameter object.
    void recordEvents() {
        for (const auto& named : sessionEvents()) {
            subscriptions.push_back(named.event->subscribe(
                [this, name = std::string(named.name)](const VNT::VNObject& p) {
                    seen.push_back({name, p.ToString()});
                }));
        }
    }
    std::vector<std::string> seenNames() const {
        std::vector<std::string> names;
        for (const auto& e : seen) names.push_back(e.name);
        return names;
    }

    int seenCount(std::string_view name) const {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                              [&](const SeenEvent& e) { return e.name == name; }));
    }

    // Runs frames without moving the clock until `done` holds.
    bool pumpUntil(const std::function<bool()>& done, int maxFrames = 100000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            loop.tick();
        }
        return done();
    }
    // Connects now and waits for the server's greeting to arrive.
    void connectNow() {
        session->startConnection();
        ASSERT_TRUE(pumpUntil([&] { return connections_ > 0; }));
    }
    int connections() const { return connections_; }
    // Frames until the peer has `count` requests other than pings.
    bool waitForRequests(std::size_t count) {
        return pumpUntil([&] { return peer.requests().size() >= count; });
    }

    platform::FakeClock clock{platform::Seconds(0.1)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    langtest::LanguageTables english{store};
    platform::device::FakeReachability reachability;
    platform::device::DeviceState device;
    App app;
    GamePeer peer;
    std::unique_ptr<ServerManager> session;
    std::vector<platform::Subscription> subscriptions;
    std::vector<SeenEvent> seen;

  private:
    platform::Subscription pollPeer_;
    platform::Subscription connectionCounter_;
    int connections_ = 0;
};

}  // namespace LudoGame::test
