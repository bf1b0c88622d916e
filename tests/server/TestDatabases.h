#pragma once
// The engines the store tests run on: a private in-memory SQLite database,
// and a fresh schema of the test PostgreSQL cluster (started by ctest's
// `postgres` fixture, scripts/postgres-cluster, whose URL is in the folder
// LUDO_TEST_POSTGRES_DIR), dropped at the end.
// A PostgreSQL case skips, saying why, only when the cluster's binaries are
// not installed.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/common/Database.h"
#include "server/common/DatabaseUrl.h"

namespace server::test {

// An empty database of `engine`, kept until the object goes. `Shared`: one
// that several connections open (for SQLite a file, not ":memory:").
class TestDatabase {
  public:
    enum class Sharing { Private, Shared };
    explicit TestDatabase(DatabaseEngine engine, Sharing sharing = Sharing::Private);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Empty when the engine can be used here; else why not.
    const std::string& unavailable() const { return unavailable_; }
    // What `Database::open` takes; another connection to the same data.
    const std::string& url() const { return url_; }
    platform::Result<std::unique_ptr<Database>> open() const { return Database::open(url_); }

  private:
    std::string unavailable_;
    std::string url_;
    std::string adminUrl_;
    std::string schema_;
    std::string file_;
};

std::string engineName(const ::testing::TestParamInfo<DatabaseEngine>& info);

// A test run on each engine: `db` is a connection to an empty database of
// it; the test skips where the engine is not here.
class EngineTest : public ::testing::TestWithParam<DatabaseEngine> {
  protected:
    explicit EngineTest(TestDatabase::Sharing sharing = TestDatabase::Sharing::Private)
        : store(GetParam(), sharing) {}
    void SetUp() override {
        if (!store.unavailable().empty()) GTEST_SKIP() << store.unavailable();
        auto opened = store.open();
        ASSERT_TRUE(opened.ok()) << opened.error();
        db = std::move(*opened);
    }

    TestDatabase store;
    std::unique_ptr<Database> db;
};

}  // namespace server::test
