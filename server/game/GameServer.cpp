#include "server/game/GameServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "platform/core/Log.h"
#include "server/common/WalCheckpointer.h"
#include "server/game/Envelope.h"

namespace server::game {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct GameServer::Impl {
    asio::io_context io{1};
    asio::thread_pool hashing{2};
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    asio::steady_timer tick{io};
    std::unique_ptr<Database> db;
    std::unique_ptr<WalCheckpointer> checkpointer;  // goes before the database
    std::unique_ptr<Lobby> lobby;
    std::unordered_map<ConnectionId, std::shared_ptr<Connection>> connections;
    ConnectionId nextId = 1;
    bool stopping = false;
};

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

platform::Status GameServer::start() {
    if (impl_) return platform::Error{"already started"};
    auto impl = std::make_unique<Impl>();
    auto db = Database::open(settings_.databasePath);
    if (!db) return platform::Error{db.error()};
    impl->db = std::move(*db);
    if (settings_.databasePath != ":memory:") {
        // Matches in play write often; the disk syncs happen off this thread.
        auto checkpointer = WalCheckpointer::start(settings_.databasePath, Millis(500));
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
    auto acceptor = std::make_unique<tcp::acceptor>(impl->io);
    const tcp::endpoint endpoint(address, settings_.port);
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec && address.is_v6() && address.to_v6().is_unspecified())
        acceptor->set_option(asio::ip::v6_only(false), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return platform::Error{"cannot listen on port " + std::to_string(settings_.port) + ": " +
                               ec.message()};
    port_ = acceptor->local_endpoint().port();
    impl->acceptors.push_back(std::move(acceptor));

    ConnectionOutbox& outbox = *this;
    impl->lobby = std::make_unique<Lobby>(settings_.lobby, *impl->db, outbox, *dice_, clock_,
                                          wallClock_, hashingOffload(*impl));
    impl_ = std::move(impl);
    accept(0);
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

void GameServer::stop() {
    if (!impl_) return;
    asio::post(impl_->io, [this] {
        impl_->stopping = true;
        boost::system::error_code ec;
        for (auto& a : impl_->acceptors) a->close(ec);
        impl_->tick.cancel();
        auto connections = impl_->connections;
        for (auto& [id, c] : connections) c->close();
        impl_->io.stop();
    });
    if (thread_.joinable()) thread_.join();
    impl_->hashing.join();
    impl_->connections.clear();
    impl_->lobby.reset();
    impl_.reset();
}

void GameServer::accept(std::size_t index) {
    impl_->acceptors[index]->async_accept(
        [this, index](const boost::system::error_code& ec, tcp::socket socket) {
            if (impl_->stopping) return;
            if (!ec) {
                const ConnectionId id = impl_->nextId++;
                ConnectionHost& host = *this;
                auto connection =
                    std::make_shared<Connection>(std::move(socket), id, host, settings_.limits);
                impl_->connections[id] = connection;
                connectionCount_ = impl_->connections.size();
                impl_->lobby->connected(id);
                connection->start();
            } else if (ec == asio::error::operation_aborted) {
                return;
            }
            accept(index);
        });
}

void GameServer::scheduleTick() {
    impl_->tick.expires_after(settings_.tickInterval);
    impl_->tick.async_wait([this](const boost::system::error_code& ec) {
        if (ec || impl_->stopping) return;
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
    if (it == impl_->connections.end()) return;
    it->second->send(std::make_shared<const std::string>(
        FrameCodec::frame(codec_.encode(messageText(command, param)))));
}

void GameServer::sendToMany(const std::vector<ConnectionId>& ids, const std::string& command,
                            const Json& param) {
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

void GameServer::onPayload(ConnectionId id, std::string payload) {
    auto text = codec_.decode(payload);
    if (!text) {
        platform::Log::warning("game server: undecodable frame (" + text.error() + "), closing");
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
    if (!impl_ || !impl_->connections.erase(id)) return;
    connectionCount_ = impl_->connections.size();
    if (impl_->lobby) impl_->lobby->disconnected(id);
}

}  // namespace server::game
