#pragma once
// A game server on loopback with fast timers and its own database file, for
// the integration tests; plus a second database connection through which a
// test reads and changes what the server stores.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/Time.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/game/GameServer.h"
#include "server/game/TestClient.h"

namespace server::game::test {

class ServerFixture : public ::testing::Test {
  protected:
    static GameServerSettings fastSettings(const std::string& dbPath);

    void SetUp() override;
    void TearDown() override;
    // Starts the server with `settings`, on the system clock or `serverClock`.
    void startServer();
    void startServer(const platform::Clock& serverClock);

    std::unique_ptr<TestClient> connect();
    // Over the WebSocket listener (no greeting comes that way).
    std::unique_ptr<TestClient> connectWebSocket();
    // A connected client with a fresh account.
    std::unique_ptr<TestClient> newPlayer(const std::string& email);
    std::int64_t userId(const std::string& userName);
    Money chips(const std::string& userName);
    int gameId(GameType type, GameSubType sub, int players, double fee);
    // Joins `game` as a player; the room name ("" when refused, which fails the test).
    std::string join(TestClient& client, int game);
    // Request parameters naming `room`.
    static Json withRoom(const std::string& room);

    // Plays the client's own turns (first movable pin) until "GAME_EXIT".
    std::optional<Message> playUntilExit(TestClient& client, const std::string& room);

    platform::SystemClock clock;
    GameServerSettings settings;
    std::filesystem::path dir;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<Database> db;
};

}  // namespace server::game::test
