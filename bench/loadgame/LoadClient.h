#pragma once
// One simulated player of the load tool: a loopback TCP connection that
// speaks the game protocol (frames, envelope) and either idles, pinging at a
// fixed interval, or plays: registers, then lets the robot player of
// ludo-cli (cli/AutoPlayer.h) join a game, roll when its turn comes and pick
// a movable pin after a short random pause, and starts it again after each
// "GAME_EXIT" while the run lasts. Runs on the Asio loop of one client
// thread; the figures it collects are read after that loop stopped.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "cli/AutoPlayer.h"
#include "platform/codec/Json.h"

namespace loadgame {

using Clock = std::chrono::steady_clock;

struct ClientStats {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t pongs = 0;
    std::uint64_t gamesFinished = 0;
    std::uint64_t errors = 0;
    std::vector<double> diceToPinMs;  // DiceClickRequest sent → own PIN_TURN_EVENT read
};

struct ClientPlan {
    enum class Mode { Idle, Play };
    Mode mode = Mode::Idle;
    std::chrono::milliseconds pingEvery{7000};
    std::chrono::milliseconds firstPing{7000};
    std::chrono::milliseconds minDelay{50};
    std::chrono::milliseconds maxDelay{150};
    int gameId = 0;
    std::string email;
    // The loopback address the connection comes from (127.0.0.x): one
    // address has only the ephemeral ports towards one server port.
    std::string source = "127.0.0.1";
    Clock::time_point playUntil{};
    // Counting starts once this (steady-clock ticks) is reached; the tool
    // moves it when every client sits at a table.
    std::shared_ptr<std::atomic<Clock::rep>> measureFrom;
};

class LoadClient : public std::enable_shared_from_this<LoadClient>,
                   private LudoCli::AutoPlayer::Link {
  public:
    LoadClient(boost::asio::io_context& io, ClientPlan plan, ClientStats& stats);
    void start(std::uint16_t port);
    void stop();
    // Read by the tool's main thread while the client runs.
    bool connected() const { return connected_.load(std::memory_order_relaxed); }
    bool seated() const { return seated_.load(std::memory_order_relaxed); }

  private:
    void readHeader();
    void readBody(std::uint32_t length);
    void handle(const std::string& command, const platform::codec::Json& param);
    void post(const std::string& command, platform::codec::Json param);
    void writeNext();
    void later(std::chrono::milliseconds delay, std::function<void()> action);
    void schedulePing(std::chrono::milliseconds delay);
    // AutoPlayer::Link
    void send(std::string_view command, const platform::codec::Json& param) override;
    void after(std::chrono::milliseconds delay, std::function<void()> action) override;

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer pingTimer_;
    boost::asio::steady_timer actTimer_;
    ClientPlan plan_;
    ClientStats& stats_;
    std::uint8_t header_[4]{};
    std::string body_;
    std::deque<std::string> queue_;
    bool writing_ = false;
    bool measuring() const;

    std::atomic<bool> connected_{false};
    std::atomic<bool> seated_{false};
    bool open_ = true;
    LudoCli::AutoPlayer player_;
    Clock::time_point diceSentAt_{};
};

}  // namespace loadgame
