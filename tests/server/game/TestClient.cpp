#include "server/game/TestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace server::game::test {

namespace asio = boost::asio;

bool TestClient::connect(std::uint16_t port, const char* host, int receiveBuffer) {
    boost::system::error_code ec;
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(host), port);
    socket_.open(endpoint.protocol(), ec);
    if (!ec && receiveBuffer > 0)
        socket_.set_option(asio::socket_base::receive_buffer_size(receiveBuffer), ec);
    if (!ec) socket_.connect(endpoint, ec);
    return !ec;
}

bool TestClient::connectFrom(const char* source, std::uint16_t port) {
    boost::system::error_code ec;
    const asio::ip::tcp::endpoint from(asio::ip::make_address(source), 0);
    socket_.open(from.protocol(), ec);
    if (!ec) socket_.bind(from, ec);
    if (!ec) socket_.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    return !ec;
}

void TestClient::sendRaw(const std::string& bytes) {
    boost::system::error_code ec;
    asio::write(socket_, asio::buffer(bytes), ec);
}

void TestClient::send(const std::string& command, Json param) {
    Json envelope = Json::object();
    envelope["_URI"] = command;
    envelope["PARAM"] = std::move(param);
    sendRaw(FrameCodec::frame(codec_.encode(platform::codec::writeCompact(envelope))));
}

bool TestClient::readExactly(void* data, std::size_t size,
                             std::chrono::steady_clock::time_point until) {
    bool done = false;
    boost::system::error_code result;
    asio::async_read(socket_, asio::buffer(data, size),
                     [&](const boost::system::error_code& ec, std::size_t) {
                         done = true;
                         result = ec;
                     });
    io_.restart();
    while (!done && std::chrono::steady_clock::now() < until) io_.run_one_until(until);
    if (!done) {
        socket_.cancel();
        io_.restart();
        io_.run();  // let the cancelled read finish
        return false;
    }
    if (result) closed_ = true;
    return !result;
}

std::optional<Message> TestClient::next(std::chrono::milliseconds timeout) {
    if (closed_) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + timeout;
    std::uint8_t header[4];
    if (!readExactly(header, 4, until)) return std::nullopt;
    const auto length = FrameCodec::readLength(header);
    if (length < 0) return std::nullopt;
    std::string body(static_cast<std::size_t>(length), '\0');
    if (length > 0 && !readExactly(body.data(), body.size(), until)) return std::nullopt;
    auto text = codec_.decode(body);
    if (!text) return std::nullopt;
    auto json = platform::codec::parseJson(*text);
    if (!json || !json->is_object()) return std::nullopt;
    Message m{json->value("_URI", ""), json->value("param", Json::object())};
    if (m.command == "PROFILE_EVENT") {
        token = m.param.value("token", token);
        userName = m.param.value("userName", userName);
    }
    return m;
}

std::optional<Message> TestClient::waitFor(const std::string& command,
                                           std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto m = next(left);
        if (!m) return std::nullopt;
        if (m->command == command) return m;
        skipped.push_back(std::move(*m));
    }
}

bool TestClient::closedByServer(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!closed_ && std::chrono::steady_clock::now() < until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        (void)next(left);
    }
    return closed_;
}

std::optional<Message> TestClient::registerUser(const std::string& email,
                                                const std::string& password,
                                                const std::string& fullName) {
    Json p = Json::object();
    p["email"] = email;
    p["fullName"] = fullName;
    p["deviceId"] = "device-1";
    p["refferId"] = "";
    p["agentId"] = "";
    p["LOBBY_NAME"] = "LUDO_LOBBY";
    p["USERNAME"] = email;
    p["PASSWORD"] = password;
    send("_register", p);
    for (;;) {
        auto m = next();
        if (!m) return std::nullopt;
        if (m->command == "_register" || m->command == "_register_error") {
            if (m->command == "_register") waitFor("DailyBonusEvent");
            return m;
        }
        skipped.push_back(std::move(*m));
    }
}

std::optional<Message> TestClient::login(const std::string& user, const std::string& password) {
    Json p = Json::object();
    p["LOBBY_NAME"] = "LUDO_LOBBY";
    p["USERNAME"] = user;
    p["PASSWORD"] = password;
    send("_login", p);
    for (;;) {
        auto m = next();
        if (!m) return std::nullopt;
        if (m->command == "_login" || m->command == "_login_error") return m;
        skipped.push_back(std::move(*m));
    }
}

}  // namespace server::game::test
