#pragma once
// A SQLite database of the backend: one connection, WAL journal, prepared
// statements only, schema migrations by `PRAGMA user_version`.
//
// `Database` is not a query builder: callers write SQL with `?` placeholders
// and bind every outside value, so no input ever becomes SQL text. A
// `Statement` is reset and reused. Not thread-safe: one thread owns a
// `Database` (the game server's I/O thread, or a command-line tool).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class Statement {
  public:
    enum class Step { Row, Done, Failed };

    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Placeholders count from 1, as in SQLite.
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
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string error_;
    bool constraintFailed_ = false;
};

class Database {
  public:
    // `Full` checks a file before and after the migrations (see
    // DatabaseCheck.h); `Skip` is for a second connection of a process
    // that has opened the same file with the checks already.
    enum class Checks { Full, Skip };

    // Opens (creating when missing) the file and applies the migrations;
    // refuses a damaged, emptied or lost database with the recovery steps.
    // ":memory:" gives a private in-memory database for tests.
    static platform::Result<std::unique_ptr<Database>> open(const std::string& path,
                                                            Checks checks = Checks::Full);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A prepared statement; its error() tells why when it is empty.
    platform::Result<Statement> prepare(std::string_view sql);
    // For fixed SQL only (migrations, transactions); never for outside input.
    platform::Status execFixed(const char* sql);

    platform::Status begin() { return execFixed("BEGIN IMMEDIATE"); }
    platform::Status commit() { return execFixed("COMMIT"); }
    void rollback();
    // True while a transaction is open on this connection.
    bool inTransaction() const;

    // Copies what the write-ahead log holds into the database file without
    // waiting for anyone (SQLite's passive checkpoint); how many frames of
    // the log are in the file now.
    platform::Result<int> checkpoint();
    // Whether a commit may run a checkpoint itself (SQLite's default). Off
    // when a `WalCheckpointer` does them on another thread.
    platform::Status setAutoCheckpoint(bool on);

    std::int64_t lastInsertId() const;
    int schemaVersion();

  private:
    explicit Database(sqlite3* db) : db_(db) {}
    platform::Status migrate();

    sqlite3* db_ = nullptr;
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
