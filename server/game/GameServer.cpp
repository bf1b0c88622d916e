/*
 * Runs the game server on one I/O thread: it accepts TCP and WebSocket clients, decodes their
 * payloads into requests for the lobby, and encodes the lobby's messages back to them. `start`
 * builds everything before the thread runs, and `stop` takes it down in the opposite direction. In
 * between, the connections, the address counts and the lobby are touched on that thread alone,
 * which is why they have no locks; password work goes to a small pool and comes back by a post.
 */
#include "server/game/GameServer.h"

#include <future>
#include <unordered_set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "platform/core/Log.h"
#include "server/common/WalCheckpointer.h"
#include "server/game/Envelope.h"
#include "server/game/Listener.h"
#include "server/game/PeerAddress.h"
#include "server/game/TcpConnection.h"
#include "server/game/WsConnection.h"

namespace server::game {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// How often the connections are looked at for a frame or a silence that has
// lasted too long, on the injected clock.
constexpr platform::Seconds kOverdueSweep{1.0};
// The largest text a frame may decode to before a sign-in (gzip packs well).
constexpr std::size_t kGuestTextBytes = 64 * 1024;

}  // namespace

// What exists only while the server runs. Members are destroyed in reverse order, so those that
// use the I/O context or the database stand below them.
struct GameServer::Impl {
    // First, and so destroyed last: the timer, the listeners and the connections work on it.
    asio::io_context io{1};
    asio::thread_pool hashing{2};
    explicit Impl(int maxPerAddress) : counts(maxPerAddress) {}

    // A slot taken here must be released exactly once, by `accepted` when stopping or by
    // `onClosed`.
    AddressCounts counts;  // over both listeners
    std::unique_ptr<Listener> listener;
    std::unique_ptr<Listener> wsListener;  // when there is one
    // Connections from a trusted proxy that have not said yet whose they are.
    std::unordered_set<ConnectionId> uncounted;
    // What every connection reads into, one at a time on this thread.
    std::vector<std::uint8_t> scratch = std::vector<std::uint8_t>(64 * 1024);
    // On the injected clock, while `tick` below runs in real time.
    platform::Seconds nextSweep{};
    asio::steady_timer tick{io};
    std::unique_ptr<Database> db;
    std::unique_ptr<WalCheckpointer> checkpointer;  // goes before the database
    std::unique_ptr<Lobby> lobby;
    std::unordered_map<ConnectionId, std::shared_ptr<Connection>> connections;
    // Ids only go up and are not reused, so a late answer to a closed connection cannot reach
    // another client.
    ConnectionId nextId = 1;
    // Set and read on the I/O thread only.
    bool stopping = false;
};

// `codec_` is built from `settings_`, as the parameter has been moved from; `settings_` must stay
// declared before it.
GameServer::GameServer(GameServerSettings settings, const platform::Clock& clock,
                       std::unique_ptr<DiceSource> dice, WallClock wallClock)
    : settings_(std::move(settings)),
      clock_(clock),
      dice_(std::move(dice)),
      wallClock_(std::move(wallClock)),
      codec_(settings_.codec) {}

GameServer::~GameServer() {
    stop();
}

// Everything is built in a local `impl`, so a failure on the way destroys what was built and
// leaves the server as not started, free to try again.
platform::Status GameServer::start() {
    if (impl_) return platform::Error{"already started"};
    auto impl = std::make_unique<Impl>(settings_.limits.maxPerAddress);
    auto db = Database::open(settings_.databasePath);
    if (!db) return platform::Error{db.error()};
    impl->db = std::move(*db);
    // A database in memory has no file to checkpoint.
    if (impl->db->engine() == DatabaseEngine::Sqlite && settings_.databasePath != ":memory:") {
        // Matches in play write often; the disk syncs happen off this thread.
        auto checkpointer = WalCheckpointer::start(settings_.databasePath, Millis(500));
        // Automatic checkpoints are turned off only once the checkpointer runs. If that fails, the
        // checkpointer ends with this block and the database goes on checkpointing by itself.
        if (checkpointer && impl->db->setAutoCheckpoint(false)) {
            impl->checkpointer = std::move(*checkpointer);
        } else {
            platform::Log::warning("game server: checkpoints stay on the I/O thread: " +
                                   checkpointer.error());
        }
    }
    GameCatalog(*impl->db).seedDefaults();
    EmojiCatalog(*impl->db).seedDefaults();

    boost::system::error_code ec;
    const auto address = asio::ip::make_address(settings_.bindAddress, ec);
    if (ec) return platform::Error{"bad bind address " + settings_.bindAddress};
    impl->listener = std::make_unique<Listener>(
        impl->io, clock_, impl->counts, std::unordered_set<std::string>{},
        [this](tcp::socket socket, std::string peer, bool counted) {
            accepted(std::move(socket), std::move(peer), counted, Transport::Tcp);
        });
    if (auto listening = impl->listener->listen(tcp::endpoint(address, settings_.port)); !listening)
        return listening;
    // Asked of the listener, since a configured port of 0 lets the system choose one. The address
    // announced below needs the real number.
    port_ = impl->listener->port();
    if (settings_.wsPort) {
        std::unordered_set<std::string> trusted;
        for (const auto& proxy : settings_.trustedProxies) {
            const auto proxyAddress = asio::ip::make_address(proxy, ec);
            if (ec) return platform::Error{"bad trusted proxy address " + proxy};
            // Kept in the form `peerKey` gives, as client addresses are.
            trusted.insert(peerKey(proxyAddress));
        }
        impl->wsListener = std::make_unique<Listener>(
            impl->io, clock_, impl->counts, std::move(trusted),
            [this](tcp::socket socket, std::string peer, bool counted) {
                accepted(std::move(socket), std::move(peer), counted, Transport::WebSocket);
            });
        if (auto listening = impl->wsListener->listen(tcp::endpoint(address, *settings_.wsPort));
            !listening)
            return platform::Error{"WebSocket listener: " + listening.error()};
        wsPort_ = impl->wsListener->port();
    }

    // Other processes over the database learn where this one is before it
    // takes over any match.
    if (auto announced =
            MatchStore(*impl->db, wallClock_, settings_.lobby.serverId)
                .announce({settings_.lobby.serverId, settings_.publicHost, port_, wsPort_});
        !announced)
        return platform::Error{"cannot record the server's address: " + announced.error()};
    ConnectionOutbox& outbox = *this;
    // `impl_` is still null while the lobby is built, so its constructor must not send to a
    // connection or drop one.
    impl->lobby = std::make_unique<Lobby>(settings_.lobby, *impl->db, outbox, *dice_, clock_,
                                          wallClock_, hashingOffload(*impl));
    impl->nextSweep = clock_.now() + kOverdueSweep;
    // The accept callbacks, the tick and the outbox calls all go through `impl_`, so it is set
    // before the listeners start and the thread runs. The move hands over the pointer only:
    // references to the `Impl` itself, such as the one in the offload, stay good.
    impl_ = std::move(impl);
    impl_->listener->start();
    if (impl_->wsListener) impl_->wsListener->start();
    scheduleTick();
    thread_ = std::thread([this] { impl_->io.run(); });
    return platform::success();
}

Offload GameServer::hashingOffload(Impl& impl) {
    // The work runs on the pool, what follows it back on the I/O thread. The
    // pool is joined before the lobby goes; a continuation that comes after
    // the I/O thread has stopped is dropped with the context.
    return [&impl](std::function<std::function<void()>()> work) {
        asio::post(impl.hashing, [&impl, work = std::move(work)] {
            // `work()` runs here, on the pool thread, while the capture is being made; only its
            // result, the continuation, is posted to the I/O thread.
            asio::post(impl.io, [then = work()] {
                try {
                    then();
                } catch (const std::exception& e) {
                    platform::Log::error(std::string("game server: after a password check: ") +
                                         e.what());
                }
            });
        });
    };
}

// Must not be called on the I/O thread, which it joins. A second call, or one without a start,
// does nothing.
void GameServer::stop() {
    if (!impl_) return;
    // Posted, because listeners, timer and connections may only be touched on the I/O thread.
    asio::post(impl_->io, [this] {
        impl_->stopping = true;
        impl_->listener->close();
        if (impl_->wsListener) impl_->wsListener->close();
        impl_->tick.cancel();
        // A copy, as each close can come back through `onClosed` and erase from the map during the
        // walk.
        auto connections = impl_->connections;
        for (auto& [id, c] : connections) c->close();
        impl_->io.stop();
    });
    if (thread_.joinable()) thread_.join();
    impl_->hashing.join();
    // The I/O thread and the pool have both ended, so nothing else uses these any more.
    // Connections go before the lobby, and the lobby before the database that it refers to.
    impl_->connections.clear();
    impl_->lobby.reset();
    impl_.reset();
}

std::uint64_t GameServer::acceptFailures() const {
    if (!impl_) return 0;
    return impl_->listener->failures() + (impl_->wsListener ? impl_->wsListener->failures() : 0);
}

// Waits for the I/O thread to do the sum, so a call on that thread would wait for itself forever.
// The wait is also what keeps `total` alive for the posted work.
std::size_t GameServer::bufferedBytes() {
    if (!impl_) return 0;
    std::promise<std::size_t> total;
    auto result = total.get_future();
    asio::post(impl_->io, [this, &total] {
        std::size_t sum = 0;
        for (const auto& [id, connection] : impl_->connections) sum += connection->bufferedBytes();
        total.set_value(sum);
    });
    return result.get();
}

void GameServer::accepted(tcp::socket socket, std::string address, bool counted,
                          Transport transport) {
    // An accept may complete after `stop` has closed the connections. The socket is closed as it
    // goes out of scope, and a slot already taken is given back.
    if (impl_->stopping) {
        if (counted) impl_->counts.release(address);
        return;
    }
    const ConnectionId id = impl_->nextId++;
    ConnectionHost& host = *this;
    std::shared_ptr<Connection> connection;
    if (transport == Transport::Tcp) {
        connection =
            std::make_shared<TcpConnection>(std::move(socket), id, host, settings_.limits, clock_,
                                            std::span<std::uint8_t>(impl_->scratch), address);
    } else {
        connection = std::make_shared<WsConnection>(std::move(socket), id, host, settings_.limits,
                                                    clock_, address);
    }
    if (!counted) impl_->uncounted.insert(id);
    // In the map before the lobby hears of it, so that whatever the lobby sends from `connected`
    // finds the connection.
    impl_->connections[id] = connection;
    connectionCount_ = impl_->connections.size();
    // A WebSocket connection meets the lobby once it has been upgraded.
    if (transport == Transport::Tcp) impl_->lobby->connected(id, std::move(address));
    // Last, so that no payload can arrive before the map and, for TCP, the lobby know the
    // connection.
    connection->start();
}

void GameServer::onUpgraded(ConnectionId id, std::string forwardedFor) {
    auto it = impl_->connections.find(id);
    if (it == impl_->connections.end()) return;
    Connection& connection = *it->second;
    // Only connections that were not counted on accept have their address replaced; for others the
    // forwarded one is ignored.
    if (impl_->uncounted.contains(id)) {
        // From a trusted proxy: the client is whom it names.
        boost::system::error_code ec;
        const auto client = asio::ip::make_address(forwardedFor, ec);
        if (ec) {
            platform::Log::warning("game server: a proxy named no client address, closing");
            // The id stays in `uncounted`, so `onClosed` will not release a slot that was never
            // taken. The same holds for the close below.
            connection.close();
            return;
        }
        std::string address = peerKey(client);
        if (!impl_->counts.take(address)) {
            platform::Log::warning("game server: too many connections from " + address);
            connection.close();
            return;
        }
        // From here on `onClosed` releases the slot, under the connection's address; the address
        // set next must be the very one taken above.
        impl_->uncounted.erase(id);
        connection.setAddress(std::move(address));
    }
    impl_->lobby->connected(id, connection.address(), Lobby::Greeting::None);
}

// Called on every tick but walks the connections at most once per `kOverdueSweep`: with ticks 100
// ms apart, about one in ten does the walk.
void GameServer::closeOverdue() {
    const auto now = clock_.now();
    if (now < impl_->nextSweep) return;
    impl_->nextSweep = now + kOverdueSweep;
    // Closed after the walk: each close takes its connection out of the map.
    std::vector<std::shared_ptr<Connection>> overdue;
    for (const auto& [id, connection] : impl_->connections) {
        if (const char* why = connection->overdue(now)) {
            platform::Log::info(std::string("game server: closing a connection: ") + why);
            overdue.push_back(connection);
        }
    }
    for (auto& connection : overdue) connection->close();
}

// Each tick arms the next when it is done, so ticks never overlap and a slow one delays the next.
void GameServer::scheduleTick() {
    impl_->tick.expires_after(settings_.tickInterval);
    impl_->tick.async_wait([this](const boost::system::error_code& ec) {
        // Cancelling reports an error here; `stopping` catches a tick that had already expired and
        // was waiting in the queue.
        if (ec || impl_->stopping) return;
        impl_->listener->resumeIfDue();
        closeOverdue();
        // An exception that left this handler would end the I/O thread and with it the process;
        // caught, it costs one tick of the lobby.
        try {
            impl_->lobby->tick();
        } catch (const std::exception& e) {
            platform::Log::error(std::string("game server: tick failed: ") + e.what());
        }
        scheduleTick();
    });
}

void GameServer::send(ConnectionId id, const std::string& command, const Json& param) {
    auto it = impl_->connections.find(id);
    // The lobby may still name a connection that has just closed; its message is dropped.
    if (it == impl_->connections.end()) return;
    it->second->send(std::make_shared<const std::string>(
        FrameCodec::frame(codec_.encode(messageText(command, param)))));
}

void GameServer::sendToMany(const std::vector<ConnectionId>& ids, const std::string& command,
                            const Json& param) {
    // Encoded once and shared, so a broadcast compresses and encrypts a single time however many
    // receive it.
    auto frame = std::make_shared<const std::string>(
        FrameCodec::frame(codec_.encode(messageText(command, param))));
    for (auto id : ids) {
        auto it = impl_->connections.find(id);
        if (it != impl_->connections.end()) it->second->send(frame);
    }
}

void GameServer::drop(ConnectionId id) {
    auto it = impl_->connections.find(id);
    if (it != impl_->connections.end()) it->second->close();
}

// A client may have left while its password was being checked, so an unknown id is ignored.
void GameServer::signedIn(ConnectionId id) {
    auto it = impl_->connections.find(id);
    if (it != impl_->connections.end()) it->second->setSignedIn(true);
}

void GameServer::signedOut(ConnectionId id) {
    auto it = impl_->connections.find(id);
    if (it != impl_->connections.end()) it->second->setSignedIn(false);
}

void GameServer::onPayload(ConnectionId id, std::string payload) {
    auto it = impl_->connections.find(id);
    if (it == impl_->connections.end()) return;
    // The frame limit bounds only the packed size. Before a sign-in the unpacked text is held to
    // 64 KB as well, instead of the 16 MB allowed afterwards.
    auto text =
        codec_.decode(payload, it->second->signedIn() ? FrameCodec::kHardLimit : kGuestTextBytes);
    if (!text) {
        platform::Log::warning("game server: undecodable frame (" + text.error() + "), closing");
        // Closing can erase the map entry, so `it` must not be used after this.
        drop(id);
        return;
    }
    auto request = parseRequest(*text);
    if (!request) {
        platform::Log::warning("game server: bad envelope (" + request.error() + "), closing");
        drop(id);
        return;
    }
    try {
        impl_->lobby->request(id, std::move(*request));
    } catch (const std::exception& e) {
        // A fault in one request costs that client its connection, not the
        // whole server.
        platform::Log::error(std::string("game server: request failed: ") + e.what());
        drop(id);
    }
}

void GameServer::onClosed(ConnectionId id) {
    // A close reported once `stop` has let go of `impl_` has nothing left to update.
    if (!impl_) return;
    auto it = impl_->connections.find(id);
    if (it == impl_->connections.end()) return;
    // `erase` returns 1 for a connection that never took a slot, and then there is none to
    // release. The address is read before the entry goes.
    if (!impl_->uncounted.erase(id)) impl_->counts.release(it->second->address());
    impl_->connections.erase(it);
    connectionCount_ = impl_->connections.size();
    // After the erase, so that nothing the lobby sends in response goes to this connection. The
    // lobby must accept an id it never met: a WebSocket client may close before its upgrade.
    if (impl_->lobby) impl_->lobby->disconnected(id);
}

}  // namespace server::game
