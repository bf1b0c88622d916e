/*
 * Drives one TCP connection as a chain of completion handlers on a single Asio loop. start()
 * connects, readHeader() and readBody() then take turns, and handle() gets each parsed message;
 * post() queues outgoing frames and writeNext() sends them one by one. In play mode handle()
 * passes game messages to player_, which answers through send() and after(). The handlers hold a
 * shared pointer to the client, so a shared_ptr must own it before start(). Once open_ turns false
 * it stays false, and post() drops whatever it is given.
 */
#include "LoadClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "server/game/FrameCodec.h"

namespace loadgame {

namespace asio = boost::asio;
using platform::codec::Json;
using server::game::FrameCodec;

namespace {

LudoCli::AutoPlayer::Options playerOptions(const ClientPlan& plan) {
    LudoCli::AutoPlayer::Options o;
    o.gameId = plan.gameId;
    o.minDelay = plan.minDelay;
    o.maxDelay = plan.maxDelay;
    o.reconnectWait = std::chrono::milliseconds(0);  // a fresh account has no match to resume
    // Seeded from the email, so that the players of one run do not all share a seed.
    o.seed = std::hash<std::string>{}(plan.email);
    return o;
}

}  // namespace

// plan_ is declared before player_, so playerOptions() reads the plan already moved into the
// member, not the emptied parameter.
LoadClient::LoadClient(asio::io_context& io, ClientPlan plan, ClientStats& stats)
    : io_(io),
      socket_(io),
      pingTimer_(io),
      actTimer_(io),
      plan_(std::move(plan)),
      stats_(stats),
      player_(*this, playerOptions(plan_)) {}

void LoadClient::start(std::uint16_t port) {
    auto self = shared_from_this();
    boost::system::error_code ec;
    // Port 0 leaves the choice of the local port to the system. Each step runs only if the one
    // before left ec clear, so a single check below covers all three.
    const asio::ip::tcp::endpoint from(asio::ip::make_address(plan_.source, ec), 0);
    if (!ec) socket_.open(from.protocol(), ec);
    if (!ec) socket_.bind(from, ec);
    if (ec) {
        ++stats_.errors;
        open_ = false;
        return;
    }
    socket_.async_connect({asio::ip::address_v4::loopback(), port},
                          [this, self](const boost::system::error_code& ec) {
                              if (ec) {
                                  ++stats_.errors;
                                  open_ = false;
                                  return;
                              }
                              // Without this, Nagle's algorithm could hold back small frames and
                              // add its delay to the measured dice latency.
                              socket_.set_option(asio::ip::tcp::no_delay(true));
                              readHeader();
                          });
}

// Without a measureFrom everything counts from the start. With one, nothing counts until the clock
// reaches the stored tick value.
bool LoadClient::measuring() const {
    return !plan_.measureFrom || Clock::now().time_since_epoch().count() >=
                                     plan_.measureFrom->load(std::memory_order_relaxed);
}

// open_ goes first: the pending read then completes with an error that its handler does not count.
// Runs on the client's own loop, since sockets and timers must not be used from two threads at
// once.
void LoadClient::stop() {
    open_ = false;
    boost::system::error_code ec;
    pingTimer_.cancel();
    actTimer_.cancel();
    socket_.close(ec);
}

void LoadClient::readHeader() {
    auto self = shared_from_this();
    asio::async_read(socket_, asio::buffer(header_),
                     [this, self](const boost::system::error_code& ec, std::size_t) {
                         if (ec) {
                             if (open_) ++stats_.errors;
                             open_ = false;
                             return;
                         }
                         const auto length = FrameCodec::readLength(header_);
                         // With an unusable length the start of the next frame is unknown, so the
                         // connection cannot go on.
                         if (length < 0 || length > FrameCodec::kHardLimit) {
                             ++stats_.errors;
                             stop();
                             return;
                         }
                         readBody(static_cast<std::uint32_t>(length));
                     });
}

void LoadClient::readBody(std::uint32_t length) {
    body_.resize(length);
    auto self = shared_from_this();
    asio::async_read(socket_, asio::buffer(body_.data(), body_.size()),
                     [this, self](const boost::system::error_code& ec, std::size_t) {
                         if (ec) {
                             if (open_) ++stats_.errors;
                             open_ = false;
                             return;
                         }
                         if (measuring()) ++stats_.received;
                         auto json = platform::codec::parseJson(body_);
                         if (json && json->is_object()) {
                             const auto param = json->value("param", Json::object());
                             handle(json->value("_URI", ""), param);
                         } else {
                             // A body that is not a JSON object costs one error but not the
                             // connection: its length was valid, so the next header still starts
                             // in the right place.
                             ++stats_.errors;
                         }
                         // The next read starts only after handle() has returned, so messages are
                         // handled in order and body_ is not overwritten while in use.
                         if (open_) readHeader();
                     });
}

void LoadClient::post(const std::string& command, Json param) {
    if (!open_) return;
    Json envelope = Json::object();
    envelope["_URI"] = command;
    envelope["PARAM"] = std::move(param);
    if (measuring()) ++stats_.sent;
    queue_.push_back(FrameCodec::frame(platform::codec::writeCompact(envelope)));
    // A running write picks up the new frame by itself; starting a second one could interleave the
    // bytes of two frames.
    if (!writing_) writeNext();
}

void LoadClient::writeNext() {
    if (queue_.empty() || !open_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
    // The buffer only points into the front string, which therefore stays queued until the write
    // completes. Appending to a deque leaves that reference valid.
    asio::async_write(socket_, asio::buffer(queue_.front()),
                      [this, self](const boost::system::error_code& ec, std::size_t) {
                          if (ec) {
                              open_ = false;
                              return;
                          }
                          queue_.pop_front();
                          writeNext();
                      });
}

void LoadClient::later(std::chrono::milliseconds delay, std::function<void()> action) {
    auto self = shared_from_this();
    // Setting a new expiry cancels the pending wait, so at most one action is outstanding and a
    // later call replaces an earlier one.
    actTimer_.expires_after(delay);
    actTimer_.async_wait(
        [this, self, action = std::move(action)](const boost::system::error_code& ec) {
            if (!ec && open_) action();
        });
}

void LoadClient::schedulePing(std::chrono::milliseconds delay) {
    auto self = shared_from_this();
    pingTimer_.expires_after(delay);
    pingTimer_.async_wait([this, self](const boost::system::error_code& ec) {
        if (ec || !open_) return;
        post("_ping_pong", Json::object());
        schedulePing(plan_.pingEvery);
    });
}

void LoadClient::send(std::string_view command, const Json& param) {
    // Taken before the frame is queued, so the latency includes any wait behind earlier frames.
    if (command == "DiceClickRequest") diceSentAt_ = Clock::now();
    post(std::string(command), param);
}

void LoadClient::after(std::chrono::milliseconds delay, std::function<void()> action) {
    later(delay, std::move(action));
}

void LoadClient::handle(const std::string& command, const Json& param) {
    if (command == "_connection") {
        connected_ = true;
        schedulePing(plan_.firstPing);
        if (plan_.mode == ClientPlan::Mode::Play) {
            Json p = Json::object();
            p["email"] = plan_.email;
            p["fullName"] = "Load";
            p["LOBBY_NAME"] = "LUDO_LOBBY";
            p["USERNAME"] = plan_.email;
            p["PASSWORD"] = "load-test-pw";
            post("_register", p);
        }
        return;
    }
    if (command == "_ping_pong") {
        ++stats_.pongs;
        return;
    }
    if (plan_.mode != ClientPlan::Mode::Play) return;
    if (command == "_register") {
        player_.start(param.value("USERNAME", ""));
        return;
    }
    if (command == "_register_error" || command == "_login_error") {
        ++stats_.errors;
        return;
    }
    // Only the event naming this player ends the measurement; those of the other seats leave
    // diceSentAt_ set. Clearing it afterwards gives at most one sample per roll: sent at 100 ms
    // and read at 103.5 ms, it records 3.5.
    if (command == "PIN_TURN_EVENT" && diceSentAt_ != Clock::time_point{}) {
        const auto player = param.find("PLAYER");
        if (player != param.end() && player->is_object() &&
            player->value("userName", "") == player_.userName()) {
            if (measuring())
                stats_.diceToPinMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - diceSentAt_).count());
            diceSentAt_ = {};
        }
    }
    using State = LudoCli::AutoPlayer::State;
    // The player changes state inside onMessage(), so comparing before and after counts each
    // failure or finished game once, not on every later message.
    const State before = player_.state();
    player_.onMessage(command, param);
    const State now = player_.state();
    if (now == before) return;
    seated_ = now == State::Playing;
    if (now == State::Failed) {
        ++stats_.errors;
    } else if (now == State::Finished) {
        ++stats_.gamesFinished;
        seated_ = false;
        if (Clock::now() < plan_.playUntil) player_.start(player_.userName());
    }
}

}  // namespace loadgame
