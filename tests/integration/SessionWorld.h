#pragma once
// The app's session (`ServerManager` with its `VNServer`) against the
// reference game server on loopback: the server runs on its own thread with
// fast timers, the session on a fake-clock frame loop that the test pumps
// (one frame per step, no sleeps) under a real-time watchdog. The session's
// ping is off: fake seconds pass much faster than the server's real ones.
//
// Every routed message is recorded and read into the record type the app
// reads it as; a field that does not fit its type is collected in
// `misfits`, so a test sees any key or type the two sides disagree on.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/Json.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceState.h"
#include "platform/device/Reachability.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "server/game/ServerFixture.h"
#include "session/App.h"
#include "session/LocalStore.h"
#include "session/ServerManager.h"

namespace integration {

using Json = platform::codec::Json;

struct Heard {
    std::string command;
    Json param;
};

class SessionWorld : public server::game::test::ServerFixture {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Changes the server's settings before it starts.
    virtual void adjust(server::game::GameServerSettings&) {}

    // A new session (the previous one is closed first) on the server's port.
    LudoGame::ServerManager& openSession();
    void closeSession();
    // Pumps frames until `done` holds or `limit` of real time passed.
    bool pumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Connects the open session and waits for the greeting.
    bool connect();
    // Registers (through the client's sign-up call) or logs in and waits
    // for the reply; true when it was accepted.
    bool signUp(const std::string& email, const std::string& password);
    bool logIn(const std::string& user, const std::string& password);

    // The first message of `command` after the `from`-th recorded one.
    std::optional<Heard> find(const std::string& command, std::size_t from = 0) const;
    // Waits for the next message of `command` from now on.
    std::optional<Heard> waitFor(const std::string& command,
                                 std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::vector<std::string> commands() const;

    platform::FakeClock fakeClock{platform::Seconds(0.005)};
    platform::FrameLoop loop{fakeClock};
    platform::ui::Stage stage{loop};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LudoGame::LocalStore store{*preferences, credentials};
    platform::device::FakeReachability reachability;
    platform::device::DeviceState device;
    LudoGame::App app;
    std::unique_ptr<LudoGame::ServerManager> session;
    LudoGame::ServerManager::Settings clientSettings;  // host and port set by openSession

    std::vector<Heard> heard;          // every routed message, in order
    std::vector<Heard> systemReplies;  // sign-up, login and room-left replies
    std::vector<std::string> misfits;  // fields that did not fit their record type
    int connections = 0;
    int lostLinks = 0;

  private:
    void record(std::string command, const Json& param);
    std::vector<platform::Subscription> subscriptions_;
    std::mutex misfitLock_;
};

}  // namespace integration
