#pragma once
// A small game-server client for the tests: frames, the codec layers and the
// envelope, over a real loopback TCP connection, or over WebSocket (its own
// few lines of RFC 6455, so that a test can also send frames no library
// would). Every read runs the client's own Asio loop for at most the given
// time, so a silent server fails the test instead of hanging it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/codec/Json.h"
#include "server/game/FrameCodec.h"

namespace server::game::test {

using Json = platform::codec::Json;
using namespace std::chrono_literals;

struct Message {
    std::string command;
    Json param;
};

class TestClient {
  public:
    explicit TestClient(CodecSettings codec = {}) : codec_(std::move(codec)) {}

    // `receiveBuffer` > 0 pins the socket's receive buffer (no autotuning),
    // for a client that is meant to fall behind.
    bool connect(std::uint16_t port, const char* host = "127.0.0.1", int receiveBuffer = 0);
    // To 127.0.0.1 from another loopback address (`source`, such as 127.0.0.2).
    bool connectFrom(const char* source, std::uint16_t port);
    // To the WebSocket listener on `port`: connects and upgrades (with
    // `forwardedFor` as X-Forwarded-For when given); from then on messages
    // travel as WebSocket messages. False when the upgrade was refused.
    bool connectWebSocket(std::uint16_t port, const std::string& forwardedFor = "",
                          const char* source = nullptr);
    void send(const std::string& command, Json param = Json::object());
    void sendRaw(const std::string& bytes);

    // A WebSocket frame as a client sends it (masked); `announced` replaces
    // the payload length in its header when given.
    enum class Opcode : std::uint8_t {
        Continuation = 0,
        Text = 1,
        Binary = 2,
        Close = 8,
        Ping = 9,
        Pong = 10
    };
    static std::string wsFrame(Opcode opcode, const std::string& payload, bool fin = true,
                               std::optional<std::uint64_t> announced = std::nullopt);
    // The close code of the server's close frame, once one came.
    std::optional<int> closeCode() const { return closeCode_; }

    // The next message, or none when nothing came in time or the link closed.
    std::optional<Message> next(std::chrono::milliseconds timeout = 5s);
    // Reads until `command` arrives; the messages passed over are kept in `skipped`.
    std::optional<Message> waitFor(const std::string& command,
                                   std::chrono::milliseconds timeout = 5s);
    // True when the server closes the connection within the time.
    bool closedByServer(std::chrono::milliseconds timeout = 5s);
    bool closed() const { return closed_; }

    // Shortcuts for the common exchanges; the reply to the request.
    std::optional<Message> registerUser(const std::string& email, const std::string& password,
                                        const std::string& fullName = "Tester");
    std::optional<Message> login(const std::string& user, const std::string& password);

    std::string token;     // from the last "PROFILE_EVENT"
    std::string userName;  // from the last "PROFILE_EVENT"
    std::vector<Message> skipped;

  private:
    bool readExactly(void* data, std::size_t size, std::chrono::steady_clock::time_point until);
    // The payload of the next data message; pings are answered on the way.
    std::optional<std::string> nextWsMessage(std::chrono::steady_clock::time_point until);

    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_{io_};
    FrameCodec codec_;
    bool closed_ = false;
    bool webSocket_ = false;
    std::optional<int> closeCode_;
};

}  // namespace server::game::test
