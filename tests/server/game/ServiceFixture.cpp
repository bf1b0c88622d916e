/*
 * Builds the lobby's services for one test over a database of its own and gives the tests their
 * ways in and out. Constructing the fixture picks the engine, opens and seeds the database, then
 * hands it to the stores and the match registry. A test signs people in with person(), runs
 * handlers, and reads the result back from the recorded sends or the stored chips.
 */
#include "server/game/ServiceFixture.h"

#include <cstdlib>
#include <string_view>

#include "server/common/EmojiCatalog.h"

namespace server::game::test {

namespace {

// The engine of LUDO_TEST_ENGINE ("postgres", or SQLite in memory); SQLite
// in memory too when PostgreSQL is wanted but not here (SetUp skips then).
std::unique_ptr<Database> openDatabase(const server::test::TestDatabase& storage) {
    auto opened =
        Database::open(storage.unavailable().empty() ? storage.url() : std::string(":memory:"));
    // Without a Database there is no fixture: the members built after db take a reference to it.
    if (!opened) throw std::runtime_error(opened.error());
    GameCatalog(**opened).seedDefaults();
    EmojiCatalog(**opened).seedDefaults();
    return std::move(*opened);
}

}  // namespace

void ServiceFixture::SetUp() {
    if (!storage->unavailable().empty()) GTEST_SKIP() << storage->unavailable();
}

std::vector<Json> RecordingOutbox::to(ConnectionId id, const std::string& command) const {
    std::vector<Json> out;
    for (const auto& s : sent)
        if (s.to == id && s.command == command) out.push_back(s.param);
    return out;
}

Json RecordingOutbox::last(ConnectionId id, const std::string& command) const {
    auto all = to(id, command);
    return all.empty() ? Json() : all.back();
}

DatabaseEngine engineOfThisRun() {
    const char* engine = std::getenv("LUDO_TEST_ENGINE");
    return engine && std::string_view(engine) == "postgres" ? DatabaseEngine::Postgres
                                                            : DatabaseEngine::Sqlite;
}

// Members are built in the order the class declares them, so storage precedes db and both precede
// the stores; keep that order when adding one.
ServiceFixture::ServiceFixture()
    : storage(std::make_unique<server::test::TestDatabase>(engineOfThisRun())),
      db(openDatabase(*storage)),
      accounts(*db, wall, 1000),
      ledger(*db, wall),
      games(*db),
      matchStore(*db, wall),
      recordStore(*db, wall),
      sessions(outbox, accounts),
      matches(MatchSettings{}, *db, ledger, matchStore, recordStore, sessions, dice, clock, {}) {}

std::int64_t ServiceFixture::person(ConnectionId id, const std::string& email, double chips,
                                    const std::string& address) {
    NewAccount input;
    input.email = email;
    input.password = "secret-pw";
    input.fullName = "Name of " + email;
    auto account = accounts.registerAccount(input);
    EXPECT_TRUE(account.ok()) << account.error();
    if (!account) return 0;
    if (chips > 0) {
        auto paid = ledger.change(account->id, Wallet::Chips, moneyFromUnits(chips), "test", "");
        EXPECT_TRUE(paid.ok()) << paid.error();
    }
    // The session found on the next line is dereferenced unchecked, so the connection must be open
    // first.
    sessions.open(id, address);
    sessions.signIn(id, *sessions.find(id), account->id, "token-" + email);
    return account->id;
}

// -1 marks an unknown user, which a balance of 0 could not.
Money ServiceFixture::chipsOf(std::int64_t userId) {
    auto account = accounts.byId(userId);
    return account ? account->chips : -1;
}

GameOffer ServiceFixture::game(GameType type, int players) {
    for (const auto& g : games.list(false))
        if (g.gameType == type && g.gameSubType == GameSubType::CLASSIC && g.maxPlayer == players &&
            g.minAmount > 0)
            return g;
    // FAIL() would need a function returning void, so this records the failure and an empty offer
    // goes back.
    ADD_FAILURE() << "no such game";
    return {};
}

}  // namespace server::game::test
