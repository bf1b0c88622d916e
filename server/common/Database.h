#pragma once
// The backend's database: one connection to SQLite (a file in WAL mode, the
// default) or to PostgreSQL, chosen by its URL (DatabaseUrl.h); prepared
// statements only; the schema migrations of Schema.cpp on either.
//
// `Database` is not a query builder: callers write SQL with `?` placeholders
// and bind every outside value, so no input ever becomes SQL text. The SQL
// is SQLite's spelling; where PostgreSQL differs, SqlDialect.h translates or
// names the difference (`dialect()`). A `Statement` is reset and reused.
// Not thread-safe: one thread owns a `Database` (the game server's I/O
// thread, or a command-line tool); another thread opens its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/DatabaseUrl.h"
#include "server/common/SqlDialect.h"

namespace server {

class StatementEngine;
class ConnectionEngine;

class Statement {
  public:
    enum class Step { Row, Done, Failed };

    Statement();
    explicit Statement(std::unique_ptr<StatementEngine> engine);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Placeholders count from 1, as in SQLite (`?N` is number N).
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, std::int64_t{value}); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);

    Step step();
    // Runs to completion; true when no step failed.
    bool run();
    void reset();

    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

    const std::string& error() const { return error_; }
    // The last failed step broke a UNIQUE, CHECK, NOT NULL or foreign-key
    // rule (bad input), rather than the storage failing (a full disk).
    bool constraintFailed() const { return constraintFailed_; }

  private:
    std::unique_ptr<StatementEngine> engine_;
    std::string error_;
    bool constraintFailed_ = false;
};

class Database {
  public:
    // `Full` checks a file before and after the migrations (see
    // DatabaseCheck.h); `Skip` is for a second connection of a process
    // that has opened the same file with the checks already.
    enum class Checks { Full, Skip };

    // Opens the database at `url` (a SQLite file, created when missing, or
    // a "postgresql://" URL) and applies the migrations; refuses a damaged,
    // emptied or lost SQLite file with the recovery steps. ":memory:" gives
    // a private in-memory SQLite database for tests. Errors never show the
    // URL's password.
    static platform::Result<std::unique_ptr<Database>> open(const std::string& url,
                                                            Checks checks = Checks::Full);
    // The same with a schema of its own (a service that keeps its own file):
    // the file's checks, but not the comparison with the backend's schema.
    static platform::Result<std::unique_ptr<Database>> open(
        const std::string& url, const std::vector<const char*>& migrations);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A prepared statement; its error() tells why when it is empty.
    platform::Result<Statement> prepare(std::string_view sql);
    // For fixed SQL only (migrations, transactions); never for outside input.
    platform::Status execFixed(const char* sql);

    // A write transaction: SQLite takes the file's write lock at once;
    // PostgreSQL reads committed data and `dialect().lockRows` locks the
    // rows a transaction reads to change.
    platform::Status begin();
    platform::Status commit() { return execFixed("COMMIT"); }
    void rollback();
    // True while a transaction is open on this connection.
    bool inTransaction() const;

    DatabaseEngine engine() const { return dialect().engine; }
    const SqlDialect& dialect() const;

    // Copies what the write-ahead log holds into the database file without
    // waiting for anyone (SQLite's passive checkpoint); how many frames of
    // the log are in the file now. Nothing to do on PostgreSQL.
    platform::Result<int> checkpoint();
    // Whether a commit may run a checkpoint itself (SQLite's default). Off
    // when a `WalCheckpointer` does them on another thread.
    platform::Status setAutoCheckpoint(bool on);

    // The row id the last insert on this connection gave.
    std::int64_t lastInsertId() const;
    // The number of migrations applied; -1 when it cannot be read.
    int schemaVersion();

  private:
    explicit Database(std::unique_ptr<ConnectionEngine> engine);
    static platform::Result<std::unique_ptr<Database>> open(
        const std::string& url, const std::vector<const char*>& migrations, Checks checks,
        bool backendSchema);
    platform::Status migrate(const std::vector<const char*>& steps);

    std::unique_ptr<ConnectionEngine> engine_;
};

// Rolls back unless committed; keeps a multi-statement change all-or-nothing.
// Inside another transaction it is a savepoint: committing it keeps its
// changes for the outer commit, dropping it undoes only its own changes. So
// a caller can make several store calls (a prize, a refund, a row removed)
// one change, although each call guards itself with a transaction too.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return open_; }
    bool commit();

  private:
    Database& db_;
    bool nested_;
    bool open_;
};

}  // namespace server
