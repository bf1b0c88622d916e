#pragma once
// A robot player of online matches: given the messages of one game-server
// session, it joins a game, rolls when its own dice turn comes, picks a
// movable pin when it is offered one, each after a short random pause, and
// keeps the outcome of the match once "GAME_EXIT" arrives.
//
// It knows nothing of sockets or clocks: the owner feeds it every incoming
// message (`onMessage`, command and parameters) and gives it a `Link` that
// sends requests and runs actions later. `SessionAutoPlayer` binds it to the
// app's session on the frame loop; the load tool binds many of them to its
// own connections. Not thread-safe: one thread drives it, the one its link
// calls back on.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fairplay/DiceWatch.h"
#include "platform/codec/Json.h"

namespace LudoCli {

class AutoPlayer {
  public:
    using Json = platform::codec::Json;
    using Millis = std::chrono::milliseconds;

    // What the player needs from its owner.
    class Link {
      public:
        virtual ~Link() = default;
        // Sends one request of the game protocol.
        virtual void send(std::string_view command, const Json& param) = 0;
        // Runs `action` once after `delay`. A newer call may replace an older
        // one that has not run yet; the player never needs two at once.
        virtual void after(Millis delay, std::function<void()> action) = 0;
    };

    struct Options {
        std::optional<std::int32_t> gameId;  // else the first game of the list
        bool turbo = false;                  // which list to take the first game from
        Millis minDelay{300};                // pause before each roll and pick ...
        Millis maxDelay{900};                // ... drawn between these
        // How long to wait after the login for the server's note of a
        // running match before joining a new one.
        Millis reconnectWait{2000};
        std::uint64_t seed = 1;
    };

    enum class State {
        Idle,      // before `start`
        Starting,  // waiting for the reconnect note
        Listing,   // asked for the game list
        Joining,   // asked to join a game
        Playing,   // seated; plays its turns
        Finished,  // "GAME_EXIT" arrived
        Failed,    // no game, or the join was refused
    };

    AutoPlayer(Link& link, Options options);

    // After the login: resumes a running match the server names, or joins a
    // game. `userName` is the logged-in user name, the one seats carry. May
    // be called again after the end, for another match.
    void start(std::string userName);
    void onMessage(std::string_view command, const Json& param);

    State state() const { return state_; }
    bool done() const { return state_ == State::Finished || state_ == State::Failed; }
    // One object: `status` (true after a finished match), `room`, `gameId`,
    // `result` (the own seat's last status name, e.g. "WINNER"), `winPos`,
    // `winAmount`, `rolls`, `moves`, `message` (the server's last words),
    // `dice` ("verified", "NOT verified: <why>", or null when the server
    // sent no commitment or no reveal).
    Json result() const;
    const std::string& room() const { return room_; }
    const std::string& userName() const { return userName_; }

  private:
    bool isMine(const Json& param) const;
    void join(std::int32_t gameId);
    void resume(std::string room);
    void fail(std::string message);
    void keepSeat(const Json& player);
    Millis pause();

    Link& link_;
    Options options_;
    State state_ = State::Idle;
    std::string userName_;
    std::string room_;
    std::int32_t gameId_ = 0;
    std::string message_;
    std::optional<Json> seat_;  // the own player record last seen
    std::int32_t rolls_ = 0;
    std::int32_t moves_ = 0;
    std::uint64_t random_;
    std::uint64_t turn_ = 0;  // counts turn notices, so a stale pause does nothing
    fairplay::DiceWatch dice_;
};

}  // namespace LudoCli
