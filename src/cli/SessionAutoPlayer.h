#pragma once
// An `AutoPlayer` on the app's session: it hears the session's class-wide
// events (every routed command and the room-left event), sends through the
// `ServerManager` operations, and waits on the frame loop's timers. Used by
// `ludo-cli connect --autoplay` and by the tests that play whole matches.
// Not the session's owner; it must not outlive the session or the loop.
// Main thread only.

#include <string>
#include <vector>

#include "cli/AutoPlayer.h"
#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scheduler.h"
#include "session/ServerManager.h"

namespace LudoCli {

class SessionAutoPlayer final : private AutoPlayer::Link {
  public:
    SessionAutoPlayer(LudoGame::ServerManager& session, platform::FrameLoop& loop,
                      AutoPlayer::Options options);
    SessionAutoPlayer(const SessionAutoPlayer&) = delete;
    SessionAutoPlayer& operator=(const SessionAutoPlayer&) = delete;

    // After the login, with the logged-in user name.
    void start(std::string userName) { player_.start(std::move(userName)); }
    const AutoPlayer& player() const { return player_; }

  private:
    void send(std::string_view command, const AutoPlayer::Json& param) override;
    void after(AutoPlayer::Millis delay, std::function<void()> action) override;

    LudoGame::ServerManager& session_;
    platform::FrameLoop& loop_;
    AutoPlayer player_;
    platform::Timer timer_;
    std::vector<platform::Subscription> subscriptions_;
};

}  // namespace LudoCli
