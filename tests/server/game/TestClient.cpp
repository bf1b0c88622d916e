/*
 * Drives the game server from the client side with blocking calls over one Asio socket. A command
 * is wrapped in a JSON envelope, encoded by the codec and framed by length header or as WebSocket
 * text; replies take the reverse path through next(). Reads end up in readExactly(), and
 * waitFor(), closedByServer(), registerUser() and login() are loops over next(). A connect call
 * must come first, and connectWebSocket() sets the flag by which send() and next() choose the
 * framing. Once closed_ is set, next() returns nothing without touching the socket.
 */
#include "server/game/TestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace server::game::test {

namespace asio = boost::asio;

// Socket errors come back as false, but a `host` that is not a numeric address throws, because
// make_address() is called without an error code.
bool TestClient::connect(std::uint16_t port, const char* host, int receiveBuffer) {
    boost::system::error_code ec;
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(host), port);
    socket_.open(endpoint.protocol(), ec);
    // Must come between open() and connect(): TCP agrees the window scale in its handshake, so a
    // size set later would not shape it.
    if (!ec && receiveBuffer > 0)
        socket_.set_option(asio::socket_base::receive_buffer_size(receiveBuffer), ec);
    if (!ec) socket_.connect(endpoint, ec);
    return !ec;
}

bool TestClient::connectFrom(const char* source, std::uint16_t port) {
    boost::system::error_code ec;
    // Port 0 lets the system pick a free source port; only the address matters to the caller.
    const asio::ip::tcp::endpoint from(asio::ip::make_address(source), 0);
    socket_.open(from.protocol(), ec);
    if (!ec) socket_.bind(from, ec);
    if (!ec) socket_.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    return !ec;
}

bool TestClient::connectWebSocket(std::uint16_t port, const std::string& forwardedFor,
                                  const char* source) {
    if (!(source ? connectFrom(source, port) : connect(port))) return false;
    std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!forwardedFor.empty()) request += "X-Forwarded-For: " + forwardedFor + "\r\n";
    sendRaw(request + "\r\n");
    // The reply, byte by byte up to its blank line (it has no body).
    const auto until = std::chrono::steady_clock::now() + 5s;
    std::string reply;
    char c = 0;
    // Single-byte reads leave any frame sent right behind the reply in the socket for
    // nextWsMessage(). The size bound ends the loop when no blank line comes, and the one deadline
    // covers the whole reply.
    while (!reply.ends_with("\r\n\r\n") && reply.size() < 4096) {
        if (!readExactly(&c, 1, until)) return false;
        reply += c;
    }
    webSocket_ = reply.starts_with("HTTP/1.1 101");
    return webSocket_;
}

std::string TestClient::wsFrame(Opcode opcode, const std::string& payload, bool fin,
                                std::optional<std::uint64_t> announced) {
    // `announced` changes the header only; the payload goes out as it is, so a frame can promise
    // more or fewer bytes than it carries.
    const std::uint64_t length = announced.value_or(payload.size());
    std::string f;
    f += static_cast<char>((fin ? 0x80 : 0) | static_cast<std::uint8_t>(opcode));
    // The length takes the shortest of three forms, big-endian: 5 becomes 0x85, 300 becomes 0xFE
    // 0x01 0x2C, and anything above 0xFFFF becomes 0xFF and eight bytes. The 0x80 in each is the
    // mask bit.
    if (length < 126) {
        f += static_cast<char>(0x80 | length);
    } else if (length <= 0xFFFF) {
        f += static_cast<char>(0x80 | 126);
        for (int shift = 8; shift >= 0; shift -= 8) f += static_cast<char>(length >> shift);
    } else {
        f += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>(length >> shift);
    }
    const std::uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        f += static_cast<char>(static_cast<std::uint8_t>(payload[i]) ^ mask[i % 4]);
    return f;
}

// Joins the fragments of one message until a frame has its final bit set. `until` is one deadline
// for all of them, so many small fragments cannot stretch the wait.
std::optional<std::string> TestClient::nextWsMessage(std::chrono::steady_clock::time_point until) {
    std::string message;
    for (;;) {
        std::uint8_t head[2];
        if (!readExactly(head, 2, until)) return std::nullopt;
        std::uint64_t length = head[1] & 0x7F;
        // 126 and 127 are markers, not lengths: the real one follows in 2 or 8 bytes. For 0x01
        // 0x2C the loop below computes (1 << 8) | 0x2C = 300.
        const int extra = length == 126 ? 2 : length == 127 ? 8 : 0;
        if (extra > 0) {
            std::uint8_t bytes[8];
            if (!readExactly(bytes, static_cast<std::size_t>(extra), until)) return std::nullopt;
            length = 0;
            for (int i = 0; i < extra; ++i) length = (length << 8) | bytes[i];
        }
        // Checked before the payload is allocated, so a huge announced length costs no memory.
        if (head[1] & 0x80 || length > 64 * 1024 * 1024) return std::nullopt;  // servers never mask
        std::string payload(static_cast<std::size_t>(length), '\0');
        if (length > 0 && !readExactly(payload.data(), payload.size(), until)) return std::nullopt;
        const auto opcode = static_cast<Opcode>(head[0] & 0x0F);
        if (opcode == Opcode::Close) {
            // The code is the first two bytes, big-endian: 0x03 0xE8 gives 1000. A close frame
            // without them leaves closeCode_ empty, though closed_ is still set.
            if (payload.size() >= 2)
                closeCode_ = (static_cast<std::uint8_t>(payload[0]) << 8) |
                             static_cast<std::uint8_t>(payload[1]);
            closed_ = true;
            return std::nullopt;
        }
        if (opcode == Opcode::Ping) {
            // A pong must echo the ping's payload. `message` is kept, since a ping may arrive
            // between two fragments.
            sendRaw(wsFrame(Opcode::Pong, payload));
            continue;
        }
        message += payload;
        if (head[0] & 0x80) return message;
    }
}

void TestClient::sendRaw(const std::string& bytes) {
    // Passing `ec` keeps a failed write from throwing; tests may write to a connection the server
    // has already dropped.
    boost::system::error_code ec;
    asio::write(socket_, asio::buffer(bytes), ec);
}

// The parameters go out under "PARAM", while next() reads them from "param": the two directions
// use different keys.
void TestClient::send(const std::string& command, Json param) {
    Json envelope = Json::object();
    envelope["_URI"] = command;
    envelope["PARAM"] = std::move(param);
    const std::string payload = codec_.encode(platform::codec::writeCompact(envelope));
    sendRaw(webSocket_ ? wsFrame(Opcode::Text, payload) : FrameCodec::frame(payload));
}

// Turns an asynchronous read into a blocking one with a deadline. False means either a timeout,
// which leaves closed_ alone, or a read error such as end of stream, which sets it;
// closedByServer() relies on that difference.
bool TestClient::readExactly(void* data, std::size_t size,
                             std::chrono::steady_clock::time_point until) {
    bool done = false;
    boost::system::error_code result;
    asio::async_read(socket_, asio::buffer(data, size),
                     [&](const boost::system::error_code& ec, std::size_t) {
                         done = true;
                         result = ec;
                     });
    // The loop stops when it runs out of work after each read; without restart() the next run
    // would return at once.
    io_.restart();
    while (!done && std::chrono::steady_clock::now() < until) io_.run_one_until(until);
    if (!done) {
        // The pending read still refers to `data` and to the locals `done` and `result`, so its
        // handler has to run before this function returns.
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
    std::string body;
    if (webSocket_) {
        auto message = nextWsMessage(until);
        if (!message) return std::nullopt;
        body = std::move(*message);
    } else {
        std::uint8_t header[4];
        if (!readExactly(header, 4, until)) return std::nullopt;
        const auto length = FrameCodec::readLength(header);
        // Has to precede the resize, where a negative length would turn into an enormous size.
        if (length < 0) return std::nullopt;
        body.resize(static_cast<std::size_t>(length));
        if (length > 0 && !readExactly(body.data(), body.size(), until)) return std::nullopt;
    }
    auto text = codec_.decode(body);
    if (!text) return std::nullopt;
    auto json = platform::codec::parseJson(*text);
    if (!json || !json->is_object()) return std::nullopt;
    Message m{json->value("_URI", ""), json->value("param", Json::object())};
    // The current values serve as defaults, so an event that lacks a field does not erase what an
    // earlier one brought.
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
        // Recomputed each round, so messages passed over do not extend the total time. It rounds
        // down: less than a millisecond left counts as expired.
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
    // An empty result from next() may also mean a timeout or an undecodable message, so only
    // closed_ decides. Messages read here are discarded, not added to `skipped`.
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
            // Reads on through the bonus event, so that the caller's next read starts behind it;
            // what came before it lands in `skipped`. If it never comes, this costs the full
            // default timeout, but the reply is still returned.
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
    // Returns right at the reply, so events sent after it are still waiting for the caller. Each
    // next() has its own timeout, so the wait is bounded per message, not in total.
    for (;;) {
        auto m = next();
        if (!m) return std::nullopt;
        if (m->command == "_login" || m->command == "_login_error") return m;
        skipped.push_back(std::move(*m));
    }
}

}  // namespace server::game::test
