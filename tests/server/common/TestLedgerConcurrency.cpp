// The ledger with several writers at once, each on its own connection (as
// several server processes are): no balance below zero, every balance equal
// to the sum of its ledger rows, a credit of one reference made once; and
// a new database that several open at once, migrated once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/TestDatabases.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/Schema.h"

namespace server {
namespace {

class LedgerConcurrencyTest : public test::EngineTest {
  protected:
    LedgerConcurrencyTest() : EngineTest(test::TestDatabase::Sharing::Shared) {}
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AccountStore accounts(*db, clock, 1000);
        Ledger ledger(*db, clock);
        for (int i = 0; i < kAccounts; ++i) {
            // Appended piecewise: GCC 12 raises a false -Wrestrict on a + chain.
            std::string email = "c";
            email += std::to_string(i);
            email += "@example.com";
            auto a = accounts.registerAccount({email, "pw-123456", "", "", "", ""});
            ASSERT_TRUE(a.ok()) << a.error();
            ids.push_back(a->id);
            ASSERT_TRUE(ledger.change(a->id, Wallet::Chips, 1000, "start", "").ok());
        }
    }

    // Every writer thread opens its own connection to the same data.
    template <class Work>
    void onWriters(Work work) {
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                auto conn = store.open();
                if (!conn) {
                    failures.fetch_add(1);
                    return;
                }
                Ledger ledger(**conn, clock);
                work(ledger, w);
            });
        }
        for (auto& t : writers) t.join();
    }

    static constexpr int kAccounts = 3;
    static constexpr int kWriters = 6;
    WallClock clock = [] { return std::int64_t{1'766'400'000'000}; };
    std::vector<std::int64_t> ids;
    std::atomic<int> failures{0};
};

INSTANTIATE_TEST_SUITE_P(Engines, LedgerConcurrencyTest,
                         ::testing::Values(DatabaseEngine::Sqlite, DatabaseEngine::Postgres),
                         test::engineName);

TEST_P(LedgerConcurrencyTest, BalancesStayEqualToTheirLedgerAndNeverNegative) {
    // Debits larger than credits on average: many are refused for a short
    // balance, none may take a balance below zero.
    std::atomic<int> refused{0};
    onWriters([&](Ledger& ledger, int w) {
        for (int i = 0; i < 60; ++i) {
            const auto user = ids[static_cast<std::size_t>((i + w) % kAccounts)];
            const Money amount = (i % 3 == 0) ? 70 : -90;
            if (!ledger.change(user, Wallet::Chips, amount, amount > 0 ? "credit" : "debit", ""))
                refused.fetch_add(1);
        }
    });
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(refused.load(), 0);
    AccountStore accounts(*db, clock, 1000);
    Ledger ledger(*db, clock);
    for (const auto id : ids) {
        Money sum = 0;
        Money last = -1;
        for (const auto& row : ledger.entriesOf(id)) {
            sum += row.amount;
            EXPECT_EQ(row.balanceAfter, sum) << "a row was written over a stale balance";
            EXPECT_GE(row.balanceAfter, 0);
            last = row.balanceAfter;
        }
        EXPECT_EQ(accounts.byId(id)->chips, sum);
        EXPECT_EQ(last, sum);
    }
}

TEST_P(LedgerConcurrencyTest, ACreditOfOneReferenceIsMadeOnceByManyWriters) {
    onWriters([&](Ledger& ledger, int) {
        for (const auto id : ids)
            if (!ledger.creditOnce(id, Wallet::Chips, 500, "prize", "room-1-7"))
                failures.fetch_add(1);
    });
    EXPECT_EQ(failures.load(), 0);
    AccountStore accounts(*db, clock, 1000);
    Ledger ledger(*db, clock);
    for (const auto id : ids) {
        EXPECT_EQ(accounts.byId(id)->chips, 1500);
        EXPECT_EQ(ledger.entriesOf(id).size(), 2u);
    }
}

TEST_P(LedgerConcurrencyTest, ProcessesOpeningANewDatabaseTogetherMigrateItOnce) {
    // A new SQLite file is made by the one process that owns it; another
    // that finds it still empty refuses it (DatabaseCheck.h).
    if (GetParam() != DatabaseEngine::Postgres)
        GTEST_SKIP() << "several processes share a PostgreSQL database only";
    test::TestDatabase fresh(GetParam(), test::TestDatabase::Sharing::Shared);
    ASSERT_TRUE(fresh.unavailable().empty()) << fresh.unavailable();
    std::vector<std::thread> openers;
    std::atomic<int> opened{0};
    for (int i = 0; i < kWriters; ++i) {
        openers.emplace_back([&] {
            auto db = fresh.open();
            if (db && (*db)->schemaVersion() == static_cast<int>(schemaMigrations().size()))
                opened.fetch_add(1);
            else
                ADD_FAILURE() << (db ? "an old schema" : db.error());
        });
    }
    for (auto& t : openers) t.join();
    EXPECT_EQ(opened.load(), kWriters);
}

}  // namespace
}  // namespace server
