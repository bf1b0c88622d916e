/*
 * Runs a whole game server inside the test process and plays against it over real sockets. SetUp
 * only prepares a fresh directory and the settings, so a test can still change settings before it
 * calls startServer; connecting clients and looking up users, chips or games need the started
 * server and its database connection. The helpers report failures through the test framework and
 * return a neutral value.
 */
#include "server/game/ServerFixture.h"

#include <atomic>

#include "server/common/GameCatalog.h"

namespace server::game::test {

GameServerSettings ServerFixture::fastSettings(const std::string& dbPath) {
    GameServerSettings s;
    s.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so servers of parallel runs do not collide; clients
    // ask the server which one it got.
    s.port = 0;
    s.databasePath = dbPath;
    s.tickInterval = Millis(2);
    s.limits.maxFrameBytes = 64 * 1024;
    s.limits.messagesPerSecond = 2000;
    s.limits.burst = 4000;
    auto& m = s.lobby.match;
    m.playerWait = Millis(150);
    m.gameWait = Millis(20);
    m.initDelay = Millis(20);
    m.turnTime = Millis(3000);
    m.moveDelay = Millis(0);
    m.noMoveDelay = Millis(0);
    m.botDelayMin = Millis(0);
    m.botDelayMax = Millis(2);
    m.turboDuration = Millis(400);
    s.lobby.passwordIterations = 1000;
    s.lobby.signIn.signUpsPerAddress.freeTries = 1000;  // every test player comes from 127.0.0.1
    s.lobby.supportPoll = Millis(10);
    return s;
}

void ServerFixture::SetUp() {
    // The process id keeps parallel runs apart, and the counter keeps apart repeated runs of one
    // test within a process.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(::testing::TempDir()) /
          ("gs-" + std::string(info->name()) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    settings = fastSettings((dir / "ludo.db").string());
}

void ServerFixture::startServer() {
    startServer(clock);
}

void ServerFixture::startServer(const platform::Clock& serverClock) {
    server = std::make_unique<GameServer>(settings, serverClock);
    auto started = server->start();
    ASSERT_TRUE(started.ok()) << started.error();
    // Opened after the server has started on the same file, so this connection finds the database
    // already set up.
    auto opened = Database::open(settings.databasePath);
    ASSERT_TRUE(opened.ok()) << opened.error();
    db = std::move(*opened);
}

void ServerFixture::TearDown() {
    // The server stops and both connections close before the directory goes, so no open database
    // loses its files. A test that never started a server has nothing to stop.
    if (server) server->stop();
    server.reset();
    db.reset();
    std::filesystem::remove_all(dir);
}

std::unique_ptr<TestClient> ServerFixture::connect() {
    auto c = std::make_unique<TestClient>(settings.codec);
    EXPECT_TRUE(c->connect(server->port()));
    // Takes the greeting off the queue, so the next message a test reads answers its own request.
    auto hello = c->next();
    EXPECT_TRUE(hello && hello->command == "_connection");
    return c;
}

std::unique_ptr<TestClient> ServerFixture::connectWebSocket() {
    auto c = std::make_unique<TestClient>(settings.codec);
    EXPECT_TRUE(c->connectWebSocket(server->wsPort()));
    return c;
}

std::string ServerFixture::join(TestClient& client, int game) {
    Json p = Json::object();
    p["GAME_ID"] = game;
    p["JOIN_TYPE"] = "PLAYER";
    client.send("JoinRoomRequest", p);
    auto reply = client.waitFor("JoinRoomRequest");
    EXPECT_TRUE(reply && reply->param.value("status", false));
    return reply ? reply->param.value("ROOM_NAME", "") : "";
}

Json ServerFixture::withRoom(const std::string& room) {
    Json p = Json::object();
    p["ROOM_NAME"] = room;
    return p;
}

std::unique_ptr<TestClient> ServerFixture::newPlayer(const std::string& email) {
    auto c = connect();
    auto reply = c->registerUser(email, "secret-pw");
    EXPECT_TRUE(reply && reply->command == "_register") << email;
    return c;
}

std::int64_t ServerFixture::userId(const std::string& userName) {
    AccountStore accounts(*db, systemWallClock(), 1000);
    auto a = accounts.byUserName(userName);
    // 0 stands for no such user.
    return a ? a->id : 0;
}

Money ServerFixture::chips(const std::string& userName) {
    AccountStore accounts(*db, systemWallClock(), 1000);
    auto a = accounts.byUserName(userName);
    // -1 tells a missing user from one with no chips left.
    return a ? a->chips : -1;
}

int ServerFixture::gameId(GameType type, GameSubType sub, int players, double fee) {
    GameCatalog games(*db);
    // The list holds either turbo games or the others, so the flag has to follow the wanted
    // subtype. The fee is given in whole units and converted before it is compared.
    for (const auto& g : games.list(sub == GameSubType::TURBO))
        if (g.gameType == type && g.gameSubType == sub && g.maxPlayer == players &&
            g.minAmount == moneyFromUnits(fee))
            return g.id;
    ADD_FAILURE() << "no such game";
    return 0;
}

std::optional<Message> ServerFixture::playUntilExit(TestClient& client, const std::string& room) {
    // The deadline is checked between messages; a wait in next that yields nothing ends the loop
    // as well.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
        auto m = client.next();
        if (!m) return std::nullopt;
        const auto& p = m->param;
        if (m->command == "GAME_EXIT") return m;
        // Turn events may name another player, and only the client's own are answered.
        const bool mine = p.contains("PLAYER") && p["PLAYER"].is_object() &&
                          p["PLAYER"].value("userName", "") == client.userName;
        if (m->command == "DICE_TURN_EVENT" && mine) {
            Json r = Json::object();
            r["ROOM_NAME"] = room;
            client.send("DiceClickRequest", r);
        } else if (m->command == "PIN_TURN_EVENT" && mine) {
            for (const auto& pin : p["PLAYER"]["pins"]) {
                if (pin.value("moveble", false)) {
                    Json r = Json::object();
                    r["ROOM_NAME"] = room;
                    r["PIN_ID"] = pin.value("id", 0);
                    client.send("PinClickRequest", r);
                    // One click per turn event: the remaining movable pins are left alone.
                    break;
                }
            }
        }
        // Messages other than the exit are kept for the test to look at, including the turns
        // answered above. This comes last because p refers into m, which the move empties.
        client.skipped.push_back(std::move(*m));
    }
    return std::nullopt;
}

}  // namespace server::game::test
