#pragma once
// The game server: a Boost.Asio TCP listener (IPv4 and IPv6, see
// `Listener`) and, when `wsPort` is set, a WebSocket listener beside it (see
// `WsConnection`), with their connections, the frame codec, and the `Lobby`
// that speaks the protocol, all on one I/O thread of its own. Both listeners
// count one address's connections together. Its tick (every
// `tickInterval`) runs the lobby's timers, ends a pause of the listener, and
// once a second of the clock closes the connections whose frame or silence
// has lasted too long.
//
// `start()` opens the database, binds (port 0 picks a free port, see
// `port()`), records where it is reached (for other processes over the same
// database, when the lobby has a server id), makes the `Lobby` (which
// restores the matches in play that this process owns) and runs the thread,
// with a `WalCheckpointer` beside it for the database file; `stop()` closes
// every connection and joins both. Tests and an app that embeds the backend run it this way on
// loopback. The clock drives every match timer; production passes a `SystemClock`. start/stop/port
// from one controlling thread; everything else runs on the I/O thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "platform/core/Result.h"
#include "platform/core/Time.h"
#include "server/game/Connection.h"
#include "server/game/FrameCodec.h"
#include "server/game/Lobby.h"

namespace server::game {

struct GameServerSettings {
    std::string bindAddress = "::";  // "::" listens on IPv6 and IPv4
    std::uint16_t port = 7933;
    // The WebSocket listener's port (0 picks a free one); none: no listener.
    std::optional<std::uint16_t> wsPort;
    // Proxies whose X-Forwarded-For names a WebSocket client's address
    // (addresses as PeerAddress.h keys them).
    std::vector<std::string> trustedProxies;
    std::string databasePath = "ludo.db";
    // The host name other processes send players to, with this process's
    // ports, when the lobby has a server id.
    std::string publicHost = "127.0.0.1";
    CodecSettings codec;
    ConnectionLimits limits;
    LobbySettings lobby;
    Millis tickInterval{20};
};

class GameServer final : private ConnectionOutbox, private ConnectionHost {
  public:
    GameServer(GameServerSettings settings, const platform::Clock& clock,
               std::unique_ptr<DiceSource> dice = std::make_unique<FairDice>(),
               WallClock wallClock = systemWallClock());
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    platform::Status start();
    void stop();
    std::uint16_t port() const { return port_; }
    // The WebSocket listener's port; 0 when there is none.
    std::uint16_t wsPort() const { return wsPort_; }
    // Open connections, read from any thread (for figures and tests).
    std::size_t connectionCount() const { return connectionCount_.load(); }
    // Accepts that failed for want of descriptors, from any thread.
    std::uint64_t acceptFailures() const;
    // The bytes the connections hold for frames still arriving, from any
    // thread (it asks the I/O thread).
    std::size_t bufferedBytes();

  private:
    struct Impl;

    // ConnectionOutbox
    void send(ConnectionId id, const std::string& command, const Json& param) override;
    void sendToMany(const std::vector<ConnectionId>& ids, const std::string& command,
                    const Json& param) override;
    void drop(ConnectionId id) override;
    void signedIn(ConnectionId id) override;
    void signedOut(ConnectionId id) override;
    // ConnectionHost
    void onPayload(ConnectionId id, std::string payload) override;
    void onClosed(ConnectionId id) override;

    // Password work for the lobby, on the hashing pool.
    static Offload hashingOffload(Impl& impl);
    enum class Transport { Tcp, WebSocket };
    void accepted(boost::asio::ip::tcp::socket socket, std::string address, bool counted,
                  Transport transport);
    void onUpgraded(ConnectionId id, std::string forwardedFor) override;
    void closeOverdue();
    void scheduleTick();

    GameServerSettings settings_;
    const platform::Clock& clock_;
    std::unique_ptr<DiceSource> dice_;
    WallClock wallClock_;
    FrameCodec codec_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::uint16_t port_ = 0;
    std::uint16_t wsPort_ = 0;
    std::atomic<std::size_t> connectionCount_{0};
};

}  // namespace server::game
