// The backend's database stores on both engines (a private in-memory SQLite
// database, a fresh PostgreSQL schema), and the pure pieces beside them
// (password hashes, the bonus ladder).

#include <gtest/gtest.h>

#include "platform/codec/Hex.h"

#include <unistd.h>
#include <algorithm>
#include <filesystem>

#include "server/TestDatabases.h"
#include "server/common/AccountStore.h"
#include "server/common/DailyBonus.h"
#include "server/common/Database.h"
#include "server/common/GameCatalog.h"
#include "server/common/Ledger.h"
#include "server/common/MatchStore.h"
#include "server/common/PasswordHash.h"
#include "server/common/Schema.h"
#include "server/common/SecureRandom.h"
#include "server/common/SupportChatStore.h"
#include "server/common/Utf8.h"
#include "server/common/WalCheckpointer.h"

namespace server {
namespace {

// Checks each store through its public calls, and often one store's writes through another, such
// as ledger changes through the balances the account store reads. Most cases run once per engine
// on the connection of the engine fixture, with the stores built inside the test over that one
// connection. The cases that need a file of their own, for reopening it or copying it, open SQLite
// directly. Stores given this clock see time stand still until a test changes now, because the
// lambda reads the member at each call.
class StoreClock {
  protected:
    WallClock clock = [this] { return now; };
    std::int64_t now = 1'766'400'000'000;
};

class StoreTest : public test::EngineTest, protected StoreClock {};

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest,
                         ::testing::Values(DatabaseEngine::Sqlite, DatabaseEngine::Postgres),
                         test::engineName);

// A database file of SQLite's, reopened.
class SqliteFileTest : public ::testing::Test, protected StoreClock {};

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
    const auto stored = hashPassword("correct horse", 1000);
    EXPECT_TRUE(verifyPassword("correct horse", stored));
    EXPECT_FALSE(verifyPassword("correct horsE", stored));
    EXPECT_NE(stored, hashPassword("correct horse", 1000));  // salted
    EXPECT_EQ(stored.find("correct"), std::string::npos);
    // Each record is broken in its own way: empty, a count of 0, another scheme's name, a third
    // field that is not hex, a field missing. All must come back as a plain mismatch, even for an
    // empty password.
    for (const char* broken : {"", "pbkdf2-sha256$0$00$00", "md5$1000$00$00",
                               "pbkdf2-sha256$1000$zz$00", "pbkdf2-sha256$1000$00"})
        EXPECT_FALSE(verifyPassword("", broken)) << broken;
}

// The limit counts bytes, not characters. A character that does not fit whole is left out, so the
// result may be shorter than the limit.
TEST(Utf8, PrefixNeverSplitsACharacter) {
    EXPECT_EQ(utf8Prefix("abc", 5), "abc");
    EXPECT_EQ(utf8Prefix("abcdef", 3), "abc");
    // The literal is in two pieces because a hex escape takes in every hex digit that follows, and
    // b is one: written together, \xA9b would be a single escape too large for a char.
    EXPECT_EQ(utf8Prefix("a\xC3\xA9"
                         "b",
                         2),
              "a");  // é is two bytes
    EXPECT_EQ(utf8Prefix("a\xC3\xA9"
                         "b",
                         3),
              "a\xC3\xA9");
    // Three bytes hold no whole character here, so the prefix is empty rather than a broken
    // sequence.
    EXPECT_EQ(utf8Prefix("\xF0\x9F\x98\x80x", 3), "");  // a four-byte emoji
    EXPECT_EQ(utf8Prefix("", 0), "");
}

TEST(SecureRandom, StaysInRange) {
    FairDice dice;
    const auto seed = platform::codec::hexToBytes(fairplay::newServerSeed());
    const fairplay::DiceDeriver fair(*seed, "");
    int seen[7] = {};
    for (int i = 0; i < 600; ++i) {
        const int v = dice.roll(fair, static_cast<std::uint64_t>(i));
        // The roll depends only on the seed behind fair and the roll's number, so the same number
        // gives the same value when derived again without the dice.
        EXPECT_EQ(v, fair.roll(static_cast<std::uint64_t>(i)));
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++seen[v];
    }
    // With a fair die, the chance that some face never comes up in 600 rolls is about 6 *
    // (5/6)^600, far below anything a test run could meet.
    for (int v = 1; v <= 6; ++v) EXPECT_GT(seen[v], 0);
    // The argument counts bytes, and each byte gives two hex digits.
    EXPECT_EQ(randomHex(16).size(), 32u);
    for (int i = 0; i < 600; ++i) ASSERT_LT(randomBelow(6), 6u);
}

TEST_P(StoreTest, MigrationsReachTheLatestVersion) {
    // The version is the number of migrations applied, so a fresh database must end at the length
    // of the list.
    EXPECT_EQ(db->schemaVersion(), static_cast<int>(schemaMigrations().size()));
}

TEST_P(StoreTest, SignUpNamesTheFirstWrongFieldInTheFormsOrder) {
    AccountStore accounts(*db, clock, 1000);
    ASSERT_TRUE(accounts.registerAccount({"taken@example.com", "pw-123456", "T", "", "", ""}));
    struct Case {
        const char* fullName;
        const char* email;
        const char* password;
        const char* refusal;  // nullptr: accepted
    };
    // The rows leave later fields wrong too, which is what proves the order: name, e-mail form,
    // e-mail already taken, password. The taken address comes with a five-character password, and
    // the refusal must still be about the address. It is also written in other letter case than
    // the registered one.
    const Case cases[] = {
        {"", "", "", "Please enter your full name."},
        {"   ", "new@example.com", "pw-123456", "Please enter your full name."},
        {"Mia", "", "", "Please enter a valid e-mail address."},
        {"Mia", "not-an-email", "12345", "Please enter a valid e-mail address."},
        {"Mia", "Taken@Example.com", "12345", "This e-mail is already registered."},
        {"Mia", "new@example.com", "12345", "The password must have 6 to 128 characters."},
        {" Mia ", " new@example.com ", "pw-123456", nullptr},
    };
    for (const Case& c : cases) {
        const auto checked = accounts.checkNew({c.email, c.password, c.fullName, "", "", ""});
        if (c.refusal) {
            ASSERT_FALSE(checked) << c.fullName << "|" << c.email << "|" << c.password;
            EXPECT_EQ(checked.error(), c.refusal) << c.fullName << "|" << c.email;
        } else {
            ASSERT_TRUE(checked) << checked.error();
            // The checked account carries the trimmed values, so what is stored later does not
            // depend on the caller trimming them.
            EXPECT_EQ(checked->fullName, "Mia");
            EXPECT_EQ(checked->email, "new@example.com");
        }
    }
    // Accounts the backend makes itself may come without a name.
    const auto demo = accounts.registerAccount({"demo9@example.com", "pw-123456", "", "", "", ""});
    ASSERT_TRUE(demo) << demo.error();
    // The name falls back to the part of the address before the @.
    EXPECT_EQ(demo->fullName, "demo9");
}

TEST_P(StoreTest, AccountsTokensAndProfile) {
    AccountStore accounts(*db, clock, 1000);
    auto a = accounts.registerAccount({"  Mia@Example.com ", "pw-123456", "Mia", "dev", "", ""});
    ASSERT_TRUE(a.ok()) << a.error();
    // Outer spaces go but the letter case stays as typed. Comparison ignores case, so the next
    // registration counts as a duplicate and the lower-case login below succeeds.
    EXPECT_EQ(a->userName, "Mia@Example.com");
    EXPECT_FALSE(accounts.registerAccount({"mia@example.com", "pw-123456", "", "", "", ""}).ok());
    EXPECT_FALSE(accounts.registerAccount({"not-an-email", "pw-123456", "", "", "", ""}).ok());
    EXPECT_FALSE(accounts.registerAccount({"short@example.com", "12345", "", "", "", ""}).ok());

    EXPECT_TRUE(accounts.login("mia@example.com", "pw-123456").ok());
    EXPECT_FALSE(accounts.login("mia@example.com", "pw-1234567").ok());
    EXPECT_FALSE(accounts.login("nobody@example.com", "pw-123456").ok());

    const auto t1 = *accounts.issueToken(a->id);
    const auto t2 = *accounts.issueToken(a->id);
    EXPECT_EQ(accounts.loginByToken(t1)->id, a->id);
    // Looks for the plain token in the hash column, past the store, to show that reading the table
    // does not yield a usable token.
    auto st = db->prepare("SELECT COUNT(*) FROM tokens WHERE token_hash = ?");
    st->bind(1, t1);
    ASSERT_EQ(st->step(), Statement::Step::Row);
    EXPECT_EQ(st->int64(0), 0);  // only hashes are stored
    // The statement was stepped to its row but not to its end. Resetting it finishes the read
    // before the calls below write on the same connection.
    st->reset();
    // Of the two tokens only the one passed in survives, as when a user signs out all other
    // devices.
    accounts.revokeOtherTokens(a->id, t2);
    EXPECT_FALSE(accounts.loginByToken(t1).ok());
    EXPECT_TRUE(accounts.loginByToken(t2).ok());
    accounts.revokeToken(t2);
    EXPECT_FALSE(accounts.loginByToken(t2).ok());
    EXPECT_FALSE(accounts.loginByToken("").ok());

    // A name of spaces alone is empty once trimmed and is refused, while the next call shows an
    // accepted name stored without its outer spaces.
    EXPECT_FALSE(accounts.updateProfile(a->id, "   ", "x").ok());
    ASSERT_TRUE(accounts.updateProfile(a->id, " Mia R ", "avatar2").ok());
    EXPECT_EQ(accounts.byId(a->id)->fullName, "Mia R");
    // The old password has to match before a new one is taken. The failed call must leave it in
    // force, or the change on the next line would be refused.
    EXPECT_FALSE(accounts.changePassword(a->id, "wrong", "new-secret").ok());
    ASSERT_TRUE(accounts.changePassword(a->id, "pw-123456", "new-secret").ok());
    EXPECT_TRUE(accounts.login("mia@example.com", "new-secret").ok());

    const auto bots = accounts.ensureBots(3);
    ASSERT_EQ(bots.size(), 3u);
    EXPECT_TRUE(bots[0].bot);
    // Asking for the same number again returns the accounts already there, in the same order,
    // instead of making three more.
    EXPECT_EQ(accounts.ensureBots(3)[2].id, bots[2].id);
    // A bot is an account row like the others, but an empty password must not open it.
    EXPECT_FALSE(accounts.login("bot1", "").ok());
}

TEST_P(StoreTest, LedgerKeepsARowForEveryChangeAndNeverGoesNegative) {
    AccountStore accounts(*db, clock, 1000);
    const auto a = *accounts.registerAccount({"led@example.com", "pw-123456", "", "", "", ""});
    Ledger ledger(*db, clock);
    ASSERT_TRUE(ledger.change(a.id, Wallet::Chips, 5000, "welcome", "").ok());
    // One more than the balance of 5000 is refused outright; nothing is taken in part.
    EXPECT_FALSE(ledger.change(a.id, Wallet::Chips, -5001, "too much", "").ok());
    EXPECT_FALSE(ledger.chargeFee(a.id, false, 6000, "g").ok());

    ASSERT_TRUE(ledger.change(a.id, Wallet::Deposit, 300, "deposit", "").ok());
    ASSERT_TRUE(ledger.change(a.id, Wallet::Cash, 500, "win", "").ok());
    // The fee of 700 takes the whole deposit of 300 and the other 400 from cash, which leaves 0
    // and 100. The returned fee remembers this split, and the refund needs it to put each part
    // back into the wallet it came from.
    auto fee = ledger.chargeFee(a.id, true, 700, "cash game");
    ASSERT_TRUE(fee.ok());
    EXPECT_EQ(fee->total(), 700);
    auto now = accounts.byId(a.id);
    EXPECT_EQ(now->deposit, 0);  // deposit first
    EXPECT_EQ(now->cash, 100);
    EXPECT_TRUE(ledger.refund(*fee, "called off").ok());
    now = accounts.byId(a.id);
    EXPECT_EQ(now->deposit, 300);
    EXPECT_EQ(now->cash, 500);

    const auto rows = ledger.entriesOf(a.id);
    // The two refused calls above leave no row, so the count also proves that a failure writes
    // nothing.
    ASSERT_EQ(rows.size(), 7u);  // 3 credits, 2 fee parts, 2 refunds
    Money chips = 0;
    // Adding up a wallet's rows must give the balance in the user's row: the ledger and the
    // balance change together.
    for (const auto& r : rows)
        if (r.wallet == Wallet::Chips) chips += r.amount;
    EXPECT_EQ(chips, now->chips);
    // Rows come oldest first. The last one is the cash refund, which brings 100 back up to 500.
    EXPECT_EQ(rows.back().balanceAfter, 500);
}

TEST_P(StoreTest, ALostConnectionIsOpenedAgainForTheNextStatement) {
    if (GetParam() != DatabaseEngine::Postgres)
        GTEST_SKIP() << "a SQLite file has no server connection to lose";
    // Asks PostgreSQL which server process serves this connection, so that the second connection
    // can end exactly that one.
    auto pid = db->prepare("SELECT pg_backend_pid()");
    ASSERT_EQ(pid->step(), Statement::Step::Row);
    const auto backend = pid->int64(0);
    pid->reset();
    // The server ends this connection, as a restart or failover does.
    auto admin = store.open();
    // The kill goes through a connection of its own, which outlives the one it ends.
    ASSERT_TRUE(admin.ok()) << admin.error();
    auto kill = (*admin)->prepare("SELECT pg_terminate_backend(?)");
    ASSERT_TRUE(kill->bind(1, backend).run()) << kill->error();
    AccountStore accounts(*db, clock, 1000);
    EXPECT_FALSE(accounts.byId(1));  // this statement meets the broken connection
    // The store still holds the same Database object, so the reconnect happens beneath it and the
    // store need not be built again.
    auto a = accounts.registerAccount({"back@example.com", "pw-123456", "", "", "", ""});
    ASSERT_TRUE(a.ok()) << a.error();
    EXPECT_EQ(accounts.byId(a->id)->userName, "back@example.com");
}

TEST_P(StoreTest, NestedTransactionsCommitOnlyWithTheOuterOne) {
    AccountStore accounts(*db, clock, 1000);
    const auto a = *accounts.registerAccount({"tx@example.com", "pw-123456", "", "", "", ""});
    Ledger ledger(*db, clock);
    {
        // The ledger's own transaction runs inside this one, so its commit only hands the change
        // on to the outer one.
        Transaction outer(*db);
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(ledger.change(a.id, Wallet::Chips, 100, "inner", "").ok());
        {
            // Leaves its scope without a commit, which undoes the 50 but keeps the 100 written
            // before it began.
            Transaction dropped(*db);
            ASSERT_TRUE(ledger.change(a.id, Wallet::Chips, 50, "dropped", "").ok());
        }  // only this one is undone
        // The read uses the same connection and so sees the outer transaction's changes before
        // they are committed.
        EXPECT_EQ(accounts.byId(a.id)->chips, 100);
    }  // the outer one is not committed: the inner commit goes too
    EXPECT_EQ(accounts.byId(a.id)->chips, 0);
    EXPECT_TRUE(ledger.entriesOf(a.id).empty());
    // The destructor must really end the transaction. One left open would turn later outer
    // transactions into nested ones, whose commits do not last on their own.
    EXPECT_FALSE(db->inTransaction());
    {
        Transaction outer(*db);
        ASSERT_TRUE(ledger.change(a.id, Wallet::Chips, 100, "kept", "").ok());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(accounts.byId(a.id)->chips, 100);
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(StoreTest, UnsettledFeesAreTheFeesOfARoomLessItsRefunds) {
    AccountStore accounts(*db, clock, 1000);
    const auto a = *accounts.registerAccount({"fa@example.com", "pw-123456", "", "", "", ""});
    const auto b = *accounts.registerAccount({"fb@example.com", "pw-123456", "", "", "", ""});
    Ledger ledger(*db, clock);
    ASSERT_TRUE(ledger.change(a.id, Wallet::Chips, 10000, "welcome", "").ok());
    ASSERT_TRUE(ledger.change(b.id, Wallet::Deposit, 300, "deposit", "").ok());
    ASSERT_TRUE(ledger.change(b.id, Wallet::Cash, 500, "win", "").ok());
    // A room without fees gives an empty list and not an error, so the result is dereferenced
    // directly.
    EXPECT_TRUE(ledger.unsettledFees("room-1-1")->empty());

    // a: seated, left (refunded), seated again; b: a cash fee in two parts.
    auto first = ledger.chargeFee(a.id, false, 1000, "room-1-1");
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(ledger.refund(*first, "room-1-1").ok());
    ASSERT_TRUE(ledger.chargeFee(a.id, false, 1000, "room-1-1").ok());
    ASSERT_TRUE(ledger.chargeFee(b.id, true, 700, "room-1-1").ok());
    ASSERT_TRUE(ledger.chargeFee(a.id, false, 2000, "room-1-2").ok());              // another room
    ASSERT_TRUE(ledger.change(a.id, Wallet::Chips, -5, "emoji", "room-1-1").ok());  // not a fee

    // For a, the sum is 1000 - 1000 + 1000 = 1000. The fee of the other room has another
    // reference, and the emoji has the right reference but is not a fee, so neither counts. For b,
    // the 700 was taken as 300 deposit and 400 cash.
    const auto fees = *ledger.unsettledFees("room-1-1");
    ASSERT_EQ(fees.size(), 2u);
    EXPECT_EQ(fees[0].userId, a.id);
    EXPECT_EQ(fees[0].parts, (std::vector<std::pair<Wallet, Money>>{{Wallet::Chips, 1000}}));
    EXPECT_EQ(fees[1].userId, b.id);
    // The parts are compared in order, and cash comes before deposit here although the charge
    // drains the deposit first.
    EXPECT_EQ(fees[1].parts,
              (std::vector<std::pair<Wallet, Money>>{{Wallet::Cash, 400}, {Wallet::Deposit, 300}}));
    for (const auto& fee : fees) ASSERT_TRUE(ledger.refund(fee, "room-1-1").ok());
    // The refunds cancel the fees under the same reference, so settling the room a second time
    // would find nothing to pay back.
    EXPECT_TRUE(ledger.unsettledFees("room-1-1")->empty());
    EXPECT_EQ(accounts.byId(b.id)->deposit, 300);
    EXPECT_EQ(accounts.byId(b.id)->cash, 500);
}

TEST_P(StoreTest, OpenMatchesAreSavedReplacedAndRemoved) {
    MatchStore store(*db, clock);
    EXPECT_TRUE(store.all().empty());
    ASSERT_TRUE(store.save("room-1-2", R"({"a":1})").ok());
    ASSERT_TRUE(store.save("room-1-1", R"({"b":2})").ok());
    // Moves the clock between the two saves of room-1-2, so that the check of updatedAt can tell
    // the second from the first.
    now += 1000;
    ASSERT_TRUE(store.save("room-1-2", R"({"a":3})").ok());
    auto rows = store.all();
    ASSERT_EQ(rows.size(), 2u);
    // The list is ordered by room name, not by time of saving: room-1-1 comes first although it
    // was saved second.
    EXPECT_EQ(rows[0].roomName, "room-1-1");
    EXPECT_EQ(rows[1].snapshot, R"({"a":3})");
    EXPECT_EQ(rows[1].updatedAt, now);
    ASSERT_TRUE(store.remove("room-1-2").ok());
    // Removing a room that has no row is a success, so a caller need not check whether the match
    // was ever saved.
    ASSERT_TRUE(store.remove("no-such-room").ok());
    rows = store.all();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].roomName, "room-1-1");
}

TEST_F(SqliteFileTest, RoomNumbersCountOnAcrossReopeningAndPastOlderRooms) {
    const auto path = std::filesystem::path(::testing::TempDir()) /
                      ("rooms-" + std::to_string(::getpid()) + ".db");
    // A file left by an earlier run under the same process id would bring its own counter and
    // ledger rows.
    std::filesystem::remove(path);
    {
        // A database of the schema before the room counter, whose ledger
        // names rooms of an older server, up to number 41.
        auto opened = Database::open(path.string());
        ASSERT_TRUE(opened.ok()) << opened.error();
        auto& old = **opened;
        // Opening has already run all migrations, so this takes the later ones back and sets the
        // version to 2, which makes the next open run them again. A migration added to the schema
        // has to be undone here too, or it would run against a database that already has its
        // changes.
        ASSERT_TRUE(old.execFixed("DROP TABLE open_matches; DROP TABLE room_counter; "
                                  "DROP INDEX ledger_reference; DROP TABLE match_events; "
                                  "DROP TABLE match_records; DROP TABLE match_record_players; "
                                  "ALTER TABLE users DROP COLUMN held; "
                                  "DROP TABLE deposit_orders; DROP TABLE withdrawals; "
                                  "DROP TABLE kyc_documents; "
                                  "DROP INDEX users_deleted; DROP INDEX tokens_revoked_at; "
                                  "ALTER TABLE users DROP COLUMN mobile_no; "
                                  "ALTER TABLE users DROP COLUMN email_verify; "
                                  "ALTER TABLE users DROP COLUMN mobile_verify; "
                                  "ALTER TABLE users DROP COLUMN deleted_at; "
                                  "ALTER TABLE users DROP COLUMN anonymised; "
                                  "ALTER TABLE tokens DROP COLUMN revoked_at; "
                                  "DROP TABLE social_logins; DROP TABLE id_token_nonces; "
                                  "DROP TABLE otp_codes; DROP TABLE outbox; "
                                  "DROP TABLE idp_identities; DROP TABLE idp_codes; "
                                  "DROP TABLE idp_access_tokens; DROP TABLE ad_impressions; "
                                  "DROP TABLE ad_reward_claims; DROP TABLE ad_reward_state; "
                                  "DROP TABLE push_devices; DROP TABLE push_subscriptions; "
                                  "DROP TABLE push_messages; DROP TABLE match_seats; "
                                  "DROP TABLE game_servers; DROP TABLE shop_packs; "
                                  "DROP TABLE store_receipts; DROP TABLE profile_notices; "
                                  "PRAGMA user_version=2")
                        .ok());
        // The account as that schema held it (today's account store reads
        // columns it did not have).
        ASSERT_TRUE(
            old.execFixed("INSERT INTO users (user_name, created_at) VALUES ('old@example.com', 0)")
                .ok());
        const std::int64_t id = old.lastInsertId();
        Ledger ledger(old, clock);
        // Only the last number of a room name counts, so the first two give 41 and 7, and the 12
        // is not a room number. The other three hold no room number and must not disturb the
        // migration.
        for (const char* reference : {"room-3-41", "room-12-7", "game 3", "room-x", ""})
            ASSERT_TRUE(ledger.change(id, Wallet::Chips, 1, "entry fee refund", reference).ok());
    }
    {
        auto opened = Database::open(path.string());
        ASSERT_TRUE(opened.ok()) << opened.error();
        // This second open is the one that migrates, and it sets the counter from the ledger's
        // highest number, 41.
        EXPECT_EQ((*opened)->schemaVersion(), static_cast<int>(schemaMigrations().size()));
        MatchStore store(**opened, clock);
        // The fallback 0 is no expected number, so a failed call shows as a mismatch.
        EXPECT_EQ(store.nextRoomNumber().valueOr(0), 42);
        EXPECT_EQ(store.nextRoomNumber().valueOr(0), 43);
    }
    {
        auto opened = Database::open(path.string());
        ASSERT_TRUE(opened.ok()) << opened.error();
        MatchStore store(**opened, clock);
        // Numbers given out before the close are not given again: the counter is kept in the file,
        // since the ledger still ends at 41.
        EXPECT_EQ(store.nextRoomNumber().valueOr(0), 44);
    }
    // SQLite may leave a log and a shared-memory file beside the database; removing a name that
    // does not exist is no error here.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

TEST(WalCheckpointer, CopiesTheWritersLogIntoTheDatabaseFile) {
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("checkpoint-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto path = (dir / "ludo.db").string();
    WallClock clock = [] { return std::int64_t{1}; };
    // Rows in the database file alone, as a copy without its log shows.
    auto rowsInFile = [&](const char* copyName) {
        // Copies the main file without its -wal companion, so rows still in the log are absent.
        // Each call needs a new copyName, since copy_file fails when the target exists.
        const auto copy = (dir / copyName).string();
        std::filesystem::copy_file(path, copy);
        auto opened = Database::open(copy);
        return opened ? MatchStore(**opened, clock).all().size() : 0u;
    };

    {
        auto writer = Database::open(path);
        ASSERT_TRUE(writer.ok()) << writer.error();
        // Without this, SQLite would copy the log by itself once it grew past its threshold, and
        // the rows could reach the file before the checkpointer runs.
        ASSERT_TRUE((*writer)->setAutoCheckpoint(false).ok());
        MatchStore store(**writer, clock);
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(store.save("room-1-" + std::to_string(i), std::string(1000, 'x')).ok());
        EXPECT_EQ(rowsInFile("before.db"), 0u);  // all in the log still
        {
            // With an hour between rounds, no periodic one falls due within the test, so the
            // copying has to be done by the time the checkpointer's destructor returns.
            auto checkpointer = WalCheckpointer::start(path, std::chrono::hours(1));
            ASSERT_TRUE(checkpointer.ok()) << checkpointer.error();
        }  // stopping copies what is left
        // The writer is still open here. SQLite also checkpoints when the last connection closes,
        // and counting after that would prove nothing about the checkpointer.
        EXPECT_EQ(rowsInFile("after.db"), 50u);
    }
    std::filesystem::remove_all(dir);
}

TEST(DailyBonus, LadderMovesOnConsecutiveDaysOnly) {
    DailyBonus bonus({});
    // last and today are day numbers, with -1 for no claim yet; storedDay is the day reached at
    // the last claim. When nothing is due, the state keeps that day; otherwise it names the day
    // about to be claimed.
    struct Case {
        int storedDay;
        std::int64_t last;
        std::int64_t today;
        bool due;
        int day;
    } cases[] = {
        {0, -1, 100, true, 1},    // never claimed
        {1, 100, 100, false, 1},  // claimed today
        {1, 100, 101, true, 2},   // next day
        {3, 100, 102, true, 1},   // a gap starts over
        {8, 100, 101, true, 9},   // beyond the ladder keeps counting
    };
    for (const auto& c : cases) {
        const auto s = bonus.state(c.storedDay, c.last, c.today);
        EXPECT_EQ(s.due, c.due);
        EXPECT_EQ(s.day, c.day);
    }
    // The day goes on counting but the step stops at 7: day 9 gets step 7 and does not wrap round
    // to step 2.
    EXPECT_EQ(bonus.stepFor(9).id, 7);
    EXPECT_EQ(bonus.steps()[0].name, "Day 1");
}

TEST_P(StoreTest, SupportConversationAndDelivery) {
    AccountStore accounts(*db, clock, 1000);
    const auto a = *accounts.registerAccount({"sup@example.com", "pw-123456", "", "", "", ""});
    SupportChatStore chat(*db, clock);
    // A message of spaces alone is refused, and so is one of 2000 characters; neither may appear
    // in the conversation, which is counted below.
    EXPECT_FALSE(chat.add(a.id, false, "   ").ok());
    EXPECT_FALSE(chat.add(a.id, false, std::string(2000, 'x')).ok());
    ASSERT_TRUE(chat.add(a.id, false, "help").ok());
    ASSERT_TRUE(chat.add(a.id, true, "on it").ok());
    // The support reply answers the user's message, so nothing in the thread is waiting any more.
    EXPECT_EQ(chat.threads().at(0).waiting, 0);
    // Taking the replies also marks them as delivered, so the second call returns none. The user's
    // own message is not among them, and the conversation keeps both.
    const auto replies = chat.takeUndeliveredReplies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].message, "on it");
    EXPECT_TRUE(chat.takeUndeliveredReplies().empty());
    EXPECT_EQ(chat.conversation(a.id).size(), 2u);
    EXPECT_EQ(isoTime(0), "1970-01-01T00:00:00.000Z");
    // The input is in milliseconds: 20444 whole days lead to 22 December 2025, the remaining 70348
    // seconds are 19:32:28, and 123 milliseconds are left.
    EXPECT_EQ(isoTime(1'766'431'948'123), "2025-12-22T19:32:28.123Z");
}

TEST_P(StoreTest, CatalogSeedsOnceAndFiltersTurbo) {
    GameCatalog games(*db);
    games.seedDefaults();
    games.seedDefaults();
    const auto classic = games.list(false);
    const auto turbo = games.list(true);
    ASSERT_FALSE(classic.empty());
    ASSERT_FALSE(turbo.empty());
    for (const auto& g : turbo) EXPECT_EQ(g.gameSubType, GameSubType::TURBO);
    EXPECT_EQ(games.find(classic[0].id)->gameName, classic[0].gameName);
    // An unknown id gives an empty result, which callers have to test before reading the game.
    EXPECT_FALSE(games.find(99999));
}

TEST_P(StoreTest, CatalogOfACurrencyListsItsGamesClassicThenBiteByRisingFee) {
    GameCatalog(*db).seedDefaults();
    for (const GameType currency : {GameType::FUN, GameType::CASH}) {
        GameCatalog games(*db, currency);
        for (const bool turbo : {false, true}) {
            const auto list = games.list(turbo);
            ASSERT_FALSE(list.empty()) << static_cast<int>(currency) << turbo;
            for (std::size_t i = 0; i < list.size(); ++i) {
                EXPECT_EQ(list[i].gameType, currency);
                EXPECT_EQ(list[i].gameSubType == GameSubType::TURBO, turbo);
                // The order holds among games for the same number of players. The first game of
                // each such group has no predecessor to compare with.
                if (i == 0 || list[i].maxPlayer != list[i - 1].maxPlayer) continue;
                const bool bite = list[i].gameSubType == GameSubType::BITE;
                const bool biteBefore = list[i - 1].gameSubType == GameSubType::BITE;
                // Within a group, no classic game may follow a bite game.
                EXPECT_TRUE(bite || !biteBefore) << "classic after bite at " << i;
                // Fees are compared only within one kind, since they start low again at the first
                // bite game: classic 100, 500, then bite 50, 200 is in order.
                if (bite == biteBefore) {
                    EXPECT_GE(list[i].minAmount, list[i - 1].minAmount) << i;
                }
            }
        }
    }
    // The chips list names the bite games; a catalogue finds no game of the
    // other currency.
    const auto fun = GameCatalog(*db, GameType::FUN).list(false);
    EXPECT_TRUE(std::any_of(fun.begin(), fun.end(),
                            [](const GameOffer& g) { return g.gameSubType == GameSubType::BITE; }));
    // Takes an id from the cash catalogue and looks it up in three: the chips one must not find
    // it, while the cash one and the one without a currency must.
    const int cashGame = GameCatalog(*db, GameType::CASH).list(false).front().id;
    EXPECT_FALSE(GameCatalog(*db, GameType::FUN).find(cashGame));
    EXPECT_TRUE(GameCatalog(*db, GameType::CASH).find(cashGame));
    EXPECT_TRUE(GameCatalog(*db).find(cashGame));
}

}  // namespace
}  // namespace server
