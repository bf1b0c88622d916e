// The game server stopped and started again over the same database: a match
// in play goes on where it was, a match still seating gives its fees back,
// and a stored match that cannot be read gives its fees back too, each
// exactly once however often the server starts. A "crash" is the database
// as a crash would leave it: a consistent copy taken while the server runs
// (`VACUUM INTO`), on which the next server starts.

#include <gtest/gtest.h>

#include <mutex>

#include "platform/core/Log.h"
#include "server/common/MatchStore.h"
#include "server/game/ServerFixture.h"

namespace server::game::test {
namespace {

bool mine(const Message& m, const TestClient& c) {
    return m.param.contains("PLAYER") && m.param["PLAYER"].is_object() &&
           m.param["PLAYER"].value("userName", "") == c.userName;
}

// The pins of every seat by user name, from an "UPDATE_PLAYER_EVENT".
std::map<std::string, Json> pinsOf(const Json& update) {
    std::map<std::string, Json> out;
    for (const auto& p : update["PLAYER"]) {
        Json positions = Json::array();
        for (const auto& pin : p["pins"]) positions.push_back(pin["currentPosition"]);
        out[p.value("userName", "")] = positions;
    }
    return out;
}

class ServerRestartTest : public ServerFixture {
  protected:
    void restart() {
        server->stop();
        server.reset();
        db.reset();
        startServer();
    }
    // The database as a crash at this moment would leave it; the next
    // server starts on it.
    void crashImage() {
        const auto image = (dir / "crash.db").string();
        {
            auto st = db->prepare("VACUUM INTO ?");
            ASSERT_TRUE(st.ok()) << st.error();
            st->bind(1, std::string_view(image));
            ASSERT_TRUE(st->run()) << st->error();
        }
        server->stop();
        server.reset();
        db.reset();
        settings.databasePath = image;
        startServer();
    }
    std::vector<LedgerEntry> entries(const std::string& user, const std::string& room,
                                     const std::string& reason) {
        Ledger ledger(*db, systemWallClock());
        std::vector<LedgerEntry> out;
        for (const auto& e : ledger.entriesOf(userId(user)))
            if (e.reference == room && e.reason == reason) out.push_back(e);
        return out;
    }
    std::size_t storedMatches() { return MatchStore(*db, systemWallClock()).all().size(); }
    // The chips of the ledger rows add up to the balance.
    void expectLedgerAddsUp(const std::string& user) {
        Ledger ledger(*db, systemWallClock());
        Money sum = 0;
        for (const auto& e : ledger.entriesOf(userId(user)))
            if (e.wallet == Wallet::Chips) sum += e.amount;
        EXPECT_EQ(sum, chips(user));
    }
};

TEST_F(ServerRestartTest, MatchInPlayGoesOnAfterARestartAndIsSettledOnce) {
    startServer();
    const std::string email = "resume@example.com";
    auto c = newPlayer(email);
    const int game = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    const std::string room = join(*c, game);
    c->send("PlayerUpdateRequest", withRoom(room));

    // A few turns, then the server stops while the person is to roll.
    int rolls = 0;
    int dice = 0;
    for (;;) {
        auto m = c->next();
        ASSERT_TRUE(m) << "the match stalled";
        ASSERT_NE(m->command, "GAME_EXIT") << "the match ended before the restart";
        if (m->command == "DICE_TURN_EVENT" && mine(*m, *c)) {
            if (rolls == 3) {
                dice = m->param.value("DICE", 0);
                break;
            }
            ++rolls;
            c->send("DiceClickRequest", withRoom(room));
        } else if (m->command == "PIN_TURN_EVENT" && mine(*m, *c)) {
            for (const auto& pin : m->param["PLAYER"]["pins"]) {
                if (!pin.value("moveble", false)) continue;
                Json r = withRoom(room);
                r["PIN_ID"] = pin.value("id", 0);
                c->send("PinClickRequest", r);
                break;
            }
        }
    }
    c->send("PlayerUpdateRequest", withRoom(room));
    auto before = c->waitFor("UPDATE_PLAYER_EVENT");
    ASSERT_TRUE(before);
    const std::string token = c->token;
    c.reset();
    restart();
    EXPECT_EQ(chips(email), moneyFromUnits(900));  // the fee stays taken while in play

    auto back = connect();
    auto login = back->login(token, "");
    ASSERT_TRUE(login && login->command == "_login");
    auto reconnect = back->waitFor("ReconnectGameEvent");
    ASSERT_TRUE(reconnect);
    ASSERT_EQ(reconnect->param["rooms"], Json::array({room}));
    back->send("PlayerUpdateRequest", withRoom(room));
    auto after = back->waitFor("UPDATE_PLAYER_EVENT");
    ASSERT_TRUE(after);
    EXPECT_EQ(pinsOf(after->param), pinsOf(before->param));
    EXPECT_FALSE(after->param["roomStatus"].get<bool>());
    auto turn = back->waitFor("DICE_TURN_EVENT");
    ASSERT_TRUE(turn);
    EXPECT_TRUE(mine(*turn, *back));
    EXPECT_EQ(turn->param["DICE"], dice);

    // A new room never takes the restored room's name.
    auto other = newPlayer("other@example.com");
    EXPECT_NE(join(*other, game), room);

    back->send("DiceClickRequest", withRoom(room));
    ASSERT_TRUE(playUntilExit(*back, room)) << "the restored match did not end";
    const auto prizes = entries(email, room, "prize");
    ASSERT_LE(prizes.size(), 1u);
    EXPECT_EQ(entries(email, room, "entry fee").size(), 1u);
    EXPECT_TRUE(entries(email, room, "entry fee refund").empty());
    const Money settled = moneyFromUnits(prizes.empty() ? 900 : 1080);
    EXPECT_EQ(chips(email), settled);
    expectLedgerAddsUp(email);

    // The settled match is no longer stored: another start changes nothing.
    other.reset();
    back.reset();
    restart();
    EXPECT_EQ(chips(email), settled);
    EXPECT_EQ(entries(email, room, "prize").size(), prizes.size());
    EXPECT_TRUE(entries(email, room, "entry fee refund").empty());
}

enum class StopKind { Orderly, Crash };

class WaitingMatchTest : public ServerRestartTest,
                         public ::testing::WithParamInterface<StopKind> {};

TEST_P(WaitingMatchTest, FeeComesBackExactlyOnceAcrossTwoRestarts) {
    settings.lobby.match.playerWait = Millis(60000);  // nobody else comes meanwhile
    startServer();
    const std::string email = "waiting@example.com";
    auto c = newPlayer(email);
    const std::string room = join(*c, gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100));
    ASSERT_EQ(chips(email), moneyFromUnits(900));
    ASSERT_EQ(storedMatches(), 1u);

    if (GetParam() == StopKind::Crash) {
        ASSERT_NO_FATAL_FAILURE(crashImage());
    } else {
        restart();
    }
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(chips(email), moneyFromUnits(1000)) << "start " << start;
        EXPECT_EQ(entries(email, room, "entry fee refund").size(), 1u) << "start " << start;
        EXPECT_EQ(storedMatches(), 0u);
        expectLedgerAddsUp(email);
        restart();
    }
    // The person is not sent back to the called-off room.
    auto again = connect();
    auto login = again->login(email, "secret-pw");
    ASSERT_TRUE(login && login->command == "_login");
    auto reconnect = again->waitFor("ReconnectGameEvent");
    ASSERT_TRUE(reconnect);
    EXPECT_TRUE(reconnect->param["rooms"].empty());
}

INSTANTIATE_TEST_SUITE_P(Stops, WaitingMatchTest,
                         ::testing::Values(StopKind::Orderly, StopKind::Crash),
                         [](const auto& info) {
                             return info.param == StopKind::Crash ? "Crash" : "Orderly";
                         });

TEST_F(ServerRestartTest, MatchInPlayAtACrashGoesOnToo) {
    settings.lobby.match.turnTime = Millis(60000);  // the person never misses the turn
    startServer();
    const std::string email = "crash@example.com";
    auto c = newPlayer(email);
    const std::string room = join(*c, gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100));
    c->send("PlayerUpdateRequest", withRoom(room));
    for (;;) {
        auto m = c->next();
        ASSERT_TRUE(m) << "the match did not start";
        if (m->command == "DICE_TURN_EVENT" && mine(*m, *c)) break;
    }
    // The turn went out while the server was still in the tick that stores
    // the matches it changed; a reply to a later request comes after that.
    c->send("_ping_pong");
    ASSERT_TRUE(c->waitFor("_ping_pong"));
    ASSERT_NO_FATAL_FAILURE(crashImage());
    auto back = connect();
    auto login = back->login(email, "secret-pw");
    ASSERT_TRUE(login && login->command == "_login");
    auto reconnect = back->waitFor("ReconnectGameEvent");
    ASSERT_TRUE(reconnect);
    EXPECT_EQ(reconnect->param["rooms"], Json::array({room}));
    EXPECT_EQ(chips(email), moneyFromUnits(900));
}

TEST_F(ServerRestartTest, StoredMatchesThatCannotBeRestoredGiveTheirFeesBack) {
    startServer();
    const std::string email = "corrupt@example.com";
    newPlayer(email).reset();
    server->stop();
    server.reset();

    // Stored matches with a fee each, none of them usable.
    struct Row {
        const char* room;
        const char* snapshot;
        double fee;
    };
    const Row rows[] = {
        {"room-1-900", "{\"version\":1,\"roomNa", 100},  // cut off
        {"room-2-901", R"({"version":1,"phase":"Playing","seats":"x"})", 50},
        {"room-3-902", R"({"phase":5})", 20},
    };
    {
        const std::int64_t user = userId(email);
        Ledger ledger(*db, systemWallClock());
        MatchStore store(*db, systemWallClock());
        for (const auto& row : rows) {
            ASSERT_TRUE(ledger.chargeFee(user, false, moneyFromUnits(row.fee), row.room).ok());
            ASSERT_TRUE(store.save(row.room, row.snapshot).ok());
        }
        ASSERT_EQ(chips(email), moneyFromUnits(830));
    }  // the store's statement goes before the connection

    std::mutex mutex;
    std::vector<std::string> lines;
    platform::Log::setEnabled(true);
    platform::Log::setSink([&](platform::Log::Level level, std::string_view text) {
        std::lock_guard lock(mutex);
        if (level == platform::Log::Level::Error) lines.emplace_back(text);
    });
    db.reset();
    startServer();
    platform::Log::setSink({});
    platform::Log::setEnabled(false);

    EXPECT_EQ(chips(email), moneyFromUnits(1000));
    for (const auto& row : rows)
        EXPECT_EQ(entries(email, row.room, "entry fee refund").size(), 1u) << row.room;
    EXPECT_EQ(storedMatches(), 0u);
    {
        std::lock_guard lock(mutex);
        for (const auto& row : rows) {
            const std::string room = row.room;
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& l) {
                                        return l.find(room) != std::string::npos &&
                                               l.find("cannot be restored") != std::string::npos;
                                    }))
                << room << " was not logged";
        }
    }
    // The server runs, and another start returns nothing twice.
    auto c = connect();
    c->send("_ping_pong");
    EXPECT_TRUE(c->waitFor("_ping_pong"));
    c.reset();
    restart();
    EXPECT_EQ(chips(email), moneyFromUnits(1000));
    for (const auto& row : rows)
        EXPECT_EQ(entries(email, row.room, "entry fee refund").size(), 1u) << row.room;
}

}  // namespace
}  // namespace server::game::test
