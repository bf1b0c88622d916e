// Two game-server processes over one database (a shared SQLite file, and a
// schema of the test PostgreSQL cluster): each owns the matches it started,
// a process that starts later leaves the other's matches alone, a person
// whose match is held by the other process is sent there (and may not buy
// into a second match meanwhile), and both matches end with one ledger row
// per person, reason and room.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "server/TestDatabases.h"
#include "server/common/MatchStore.h"
#include "server/game/ServerFixture.h"

namespace server::game::test {
namespace {

class ManyGameServersTest : public ServerFixture,
                            public ::testing::WithParamInterface<DatabaseEngine> {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        database = std::make_unique<server::test::TestDatabase>(
            GetParam(), server::test::TestDatabase::Sharing::Shared);
        if (!database->unavailable().empty()) GTEST_SKIP() << database->unavailable();
        settings.databasePath = database->url();
        settings.lobby.serverId = "a";
    }
    void TearDown() override {
        if (other) other->stop();
        other.reset();
        ServerFixture::TearDown();
    }
    // The second process, over the same database.
    void startOther() {
        GameServerSettings b = settings;
        b.lobby.serverId = "b";
        other = std::make_unique<GameServer>(b, clock);
        auto started = other->start();
        ASSERT_TRUE(started.ok()) << started.error();
    }
    std::unique_ptr<TestClient> connectTo(std::uint16_t port) {
        auto c = std::make_unique<TestClient>(settings.codec);
        EXPECT_TRUE(c->connect(port));
        auto hello = c->next();
        EXPECT_TRUE(hello && hello->command == "_connection");
        return c;
    }
    // Every (user, reason, reference) of the ledger comes once, and each
    // person's chips add up to the balance.
    void expectLedgerSound(const std::vector<std::string>& users) {
        Ledger ledger(*db, systemWallClock());
        for (const auto& user : users) {
            std::map<std::tuple<std::string, std::string>, int> rows;
            Money sum = 0;
            for (const auto& e : ledger.entriesOf(userId(user))) {
                if (!e.reference.empty()) ++rows[{e.reason, e.reference}];
                if (e.wallet == Wallet::Chips) sum += e.amount;
            }
            for (const auto& [key, count] : rows)
                EXPECT_EQ(count, 1) << user << ": " << std::get<0>(key) << " " << std::get<1>(key);
            EXPECT_EQ(sum, chips(user)) << user;
        }
    }
    int rowsOf(const char* table) {
        auto st = db->prepare(std::string("SELECT COUNT(*) FROM ") + table);
        EXPECT_TRUE(st.ok()) << st.error();
        if (!st.ok() || st->step() != Statement::Step::Row) return -1;
        const auto n = static_cast<int>(st->int64(0));
        st->reset();
        return n;
    }

    std::unique_ptr<server::test::TestDatabase> database;
    std::unique_ptr<GameServer> other;
};

TEST_P(ManyGameServersTest, PersonIsSentToTheProcessThatHoldsTheirMatch) {
    startServer();
    const std::string email = "traveller@example.com";
    auto c = newPlayer(email);
    const int game = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    const std::string room = join(*c, game);
    ASSERT_FALSE(room.empty());
    ASSERT_TRUE(c->waitFor("DICE_TURN_EVENT")) << "the match did not start";
    const std::string token = c->token;
    c.reset();  // the link drops; the app comes back through the other process

    // A process started now takes over none of the first one's matches.
    ASSERT_NO_FATAL_FAILURE(startOther());
    auto atB = connectTo(other->port());
    auto login = atB->login(token, "");
    ASSERT_TRUE(login && login->command == "_login");
    auto redirect = atB->waitFor("ServerRedirectEvent");
    ASSERT_TRUE(redirect) << "not sent to the match's process";
    EXPECT_EQ(redirect->param.value("name", ""), "a");
    EXPECT_EQ(redirect->param.value("host", ""), "127.0.0.1");
    EXPECT_EQ(redirect->param.value("tcp", 0), server->port());
    EXPECT_EQ(redirect->param.value("ROOM_NAME", ""), room);
    auto none = atB->waitFor("ReconnectGameEvent");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->param["rooms"].empty());
    // No second fee while the first match runs elsewhere.
    Json p = Json::object();
    p["GAME_ID"] = game;
    p["JOIN_TYPE"] = "PLAYER";
    atB->send("JoinRoomRequest", p);
    auto refused = atB->waitFor("JoinRoomRequest");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->param.value("status", true));
    EXPECT_EQ(refused->param.value("message", ""), "You are already playing a game.");
    atB.reset();

    // Someone else plays a match of the same game on the second process.
    const std::string friendEmail = "local@example.com";
    auto local = connectTo(other->port());
    ASSERT_TRUE(local->registerUser(friendEmail, "secret-pw"));
    const std::string otherRoom = join(*local, game);
    EXPECT_NE(otherRoom, room) << "room names are counted in the database";

    // The first person follows the redirect and plays their match out.
    auto back = connectTo(static_cast<std::uint16_t>(redirect->param.value("tcp", 0)));
    login = back->login(token, "");
    ASSERT_TRUE(login && login->command == "_login");
    auto reconnect = back->waitFor("ReconnectGameEvent");
    ASSERT_TRUE(reconnect);
    ASSERT_EQ(reconnect->param["rooms"], Json::array({room}));
    back->send("PlayerUpdateRequest", withRoom(room));
    ASSERT_TRUE(playUntilExit(*back, room)) << "the match did not end";
    ASSERT_TRUE(playUntilExit(*local, otherRoom)) << "the other process's match did not end";

    expectLedgerSound({email, friendEmail});
    Ledger ledger(*db, systemWallClock());
    int fees = 0;
    for (const auto& e : ledger.entriesOf(userId(email)))
        if (e.reference == room && e.reason == "entry fee") ++fees;
    EXPECT_EQ(fees, 1);
    // Both ends are stored: nothing of either match is left in play.
    EXPECT_EQ(rowsOf("open_matches"), 0);
    EXPECT_EQ(rowsOf("match_seats"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ManyGameServersTest,
                         ::testing::Values(DatabaseEngine::Sqlite, DatabaseEngine::Postgres),
                         server::test::engineName);

}  // namespace
}  // namespace server::game::test
