#include "LoadClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "server/game/FrameCodec.h"

namespace loadgame {

namespace asio = boost::asio;
using platform::codec::Json;
using server::game::FrameCodec;

LoadClient::LoadClient(asio::io_context& io, ClientPlan plan, ClientStats& stats)
    : io_(io),
      socket_(io),
      pingTimer_(io),
      actTimer_(io),
      plan_(std::move(plan)),
      stats_(stats),
      random_(std::hash<std::string>{}(plan_.email) | 1) {}

void LoadClient::start(std::uint16_t port) {
    auto self = shared_from_this();
    socket_.async_connect({asio::ip::address_v4::loopback(), port},
                          [this, self](const boost::system::error_code& ec) {
                              if (ec) {
                                  ++stats_.errors;
                                  open_ = false;
                                  return;
                              }
                              socket_.set_option(asio::ip::tcp::no_delay(true));
                              readHeader();
                          });
}

bool LoadClient::measuring() const {
    return !plan_.measureFrom || Clock::now().time_since_epoch().count() >=
                                     plan_.measureFrom->load(std::memory_order_relaxed);
}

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
                             ++stats_.errors;
                         }
                         if (open_) readHeader();
                     });
}

void LoadClient::send(const std::string& command, Json param) {
    if (!open_) return;
    Json envelope = Json::object();
    envelope["_URI"] = command;
    envelope["PARAM"] = std::move(param);
    if (measuring()) ++stats_.sent;
    queue_.push_back(FrameCodec::frame(platform::codec::writeCompact(envelope)));
    if (!writing_) writeNext();
}

void LoadClient::writeNext() {
    if (queue_.empty() || !open_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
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

std::chrono::milliseconds LoadClient::randomDelay() {
    // xorshift: cheap and good enough for spreading pauses.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    const auto span = plan_.maxDelay.count() - plan_.minDelay.count() + 1;
    return plan_.minDelay +
           std::chrono::milliseconds(static_cast<long>(random_ % static_cast<std::uint64_t>(span)));
}

void LoadClient::later(std::chrono::milliseconds delay, std::function<void()> action) {
    auto self = shared_from_this();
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
        send("_ping_pong", Json::object());
        schedulePing(plan_.pingEvery);
    });
}

void LoadClient::join() {
    Json p = Json::object();
    p["GAME_ID"] = plan_.gameId;
    p["JOIN_TYPE"] = "PLAYER";
    send("JoinRoomRequest", p);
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
            send("_register", p);
        }
        return;
    }
    if (command == "_ping_pong") {
        ++stats_.pongs;
        return;
    }
    if (plan_.mode != ClientPlan::Mode::Play) return;
    if (command == "_register") {
        userName_ = param.value("USERNAME", "");
        join();
    } else if (command == "_register_error" || command == "_login_error") {
        ++stats_.errors;
    } else if (command == "JoinRoomRequest") {
        if (!param.value("status", false)) {
            ++stats_.errors;
            return;
        }
        room_ = param.value("ROOM_NAME", "");
        seated_ = true;
        Json p = Json::object();
        p["ROOM_NAME"] = room_;
        send("PlayerUpdateRequest", p);
    } else if (command == "DICE_TURN_EVENT" || command == "PIN_TURN_EVENT") {
        const auto player = param.find("PLAYER");
        if (player == param.end() || !player->is_object() ||
            player->value("userName", "") != userName_)
            return;
        if (command == "DICE_TURN_EVENT") {
            later(randomDelay(), [this] {
                Json p = Json::object();
                p["ROOM_NAME"] = room_;
                diceSentAt_ = Clock::now();
                send("DiceClickRequest", p);
            });
            return;
        }
        if (diceSentAt_ != Clock::time_point{}) {
            if (measuring())
                stats_.diceToPinMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - diceSentAt_).count());
            diceSentAt_ = {};
        }
        int pin = 0;
        for (const auto& p : (*player)["pins"])
            if (p.value("moveble", false)) {
                pin = p.value("id", 0);
                break;
            }
        if (pin == 0) return;
        later(randomDelay(), [this, pin] {
            Json p = Json::object();
            p["ROOM_NAME"] = room_;
            p["PIN_ID"] = pin;
            send("PinClickRequest", p);
        });
    } else if (command == "GAME_EXIT") {
        ++stats_.gamesFinished;
        seated_ = false;
        if (Clock::now() < plan_.playUntil) join();
    }
}

}  // namespace loadgame
