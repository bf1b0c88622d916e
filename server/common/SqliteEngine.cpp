#include "server/common/SqliteEngine.h"

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "server/common/DatabaseCheck.h"

namespace server {
namespace {

// Owns the prepared statement and borrows the connection, which it needs only for error texts.
// Copying is off because two copies would finalize the same statement twice.
class SqliteStatement final : public StatementEngine {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, std::int64_t value) override { sqlite3_bind_int64(stmt_, index, value); }
    void bind(int index, double value) override { sqlite3_bind_double(stmt_, index, value); }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text may be gone by the
    // time the statement runs. The length is passed because a string_view need not end in a zero
    // byte.
    void bind(int index, std::string_view value) override {
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    void bindNull(int index) override { sqlite3_bind_null(stmt_, index); }

    // The two output arguments are written only on failure; after Row or Done they keep what the
    // caller put in.
    Statement::Step step(std::string& error, bool& constraintFailed) override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return Statement::Step::Row;
        if (rc == SQLITE_DONE) return Statement::Step::Done;
        error = sqlite3_errmsg(db_);
        // The low byte is the primary result code, so extended codes match too: a unique violation
        // is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
        constraintFailed = (rc & 0xff) == SQLITE_CONSTRAINT;
        return Statement::Step::Failed;
    }

    void reset() override {
        sqlite3_reset(stmt_);
        // sqlite3_reset alone keeps the bound values; clearing them turns a parameter that is not
        // bound again into NULL instead of the previous run's value.
        sqlite3_clear_bindings(stmt_);
    }

    std::int64_t int64(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const override { return sqlite3_column_double(stmt_, column); }
    // Tells a NULL from a real 0 or empty text, which the other getters return alike. Ask before
    // reading the column as another type, since a conversion can change the reported type.
    bool isNull(int column) const override {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }
    std::string text(int column) const override {
        const auto* p = sqlite3_column_text(stmt_, column);
        if (!p) return {};
        // The byte count is asked for after sqlite3_column_text, so it measures the UTF-8 form
        // just produced, and text with a zero byte inside keeps its full length.
        return {reinterpret_cast<const char*>(p),
                static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// Owns the connection handle and closes it. sqlite3_close refuses while a statement is still open,
// so each one from prepare has to be destroyed first.
class SqliteConnection final : public ConnectionEngine {
  public:
    SqliteConnection(sqlite3* db, std::string path, bool check)
        : db_(db), path_(std::move(path)), check_(check) {}
    ~SqliteConnection() override { sqlite3_close(db_); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }

    const SqlDialect& dialect() const override { return sqlDialect(DatabaseEngine::Sqlite); }

    platform::Result<std::unique_ptr<StatementEngine>> prepare(std::string_view sql) override {
        sqlite3_stmt* stmt = nullptr;
        const int rc =
            sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
        if (rc != SQLITE_OK) return platform::Error{sqlite3_errmsg(db_)};
        return std::unique_ptr<StatementEngine>(new SqliteStatement(db_, stmt));
    }

    platform::Status execFixed(const char* sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // Copied before the free, because SQLite allocated the message and it must be released
            // with sqlite3_free.
            std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            return platform::Error{text};
        }
        return platform::success();
    }

    // The write lock from the start, so that a read-then-write never meets
    // another writer's commit in between.
    platform::Status begin() override { return execFixed("BEGIN IMMEDIATE"); }
    // Autocommit is off exactly while a transaction is open, so this also notices when SQLite
    // itself rolled back after an error.
    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
    std::int64_t lastInsertId() override { return sqlite3_last_insert_rowid(db_); }

    // A passive checkpoint copies what it can from the log into the database file without waiting
    // for readers or writers, so part of the log may remain.
    platform::Result<int> checkpoint() override {
        int logFrames = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                      &copied) != SQLITE_OK)
            return platform::Error{sqlite3_errmsg(db_)};
        // SQLite reports -1 when the database has no write-ahead log, as in memory; that counts as
        // 0 frames.
        return copied < 0 ? 0 : copied;
    }

    platform::Status setAutoCheckpoint(bool on) override {
        // 1000 is a log size in pages, at which a commit starts a checkpoint by itself. With 0 the
        // log keeps growing until checkpoint is called.
        return execFixed(on ? "PRAGMA wal_autocheckpoint=1000" : "PRAGMA wal_autocheckpoint=0");
    }

    // BEGIN IMMEDIATE already holds the file's one write lock.
    platform::Status lockSchema() override { return platform::success(); }

    // user_version is a number in the database header that SQLite leaves to the application. It is
    // 0 in a new database, which makes the first migration, entry 0, the next to run.
    platform::Result<int> schemaVersion() override {
        auto st = prepare("PRAGMA user_version");
        std::string error;
        bool constraint = false;
        if (!st || (*st)->step(error, constraint) != Statement::Step::Row)
            return platform::Error{"cannot read the schema version"};
        return static_cast<int>((*st)->int64(0));
    }

    platform::Status setSchemaVersion(int version) override {
        const std::string pragma = "PRAGMA user_version=" + std::to_string(version);
        return execFixed(pragma.c_str());
    }

    // The migrations are written in SQLite's own SQL, so they pass through unchanged.
    std::string migrationText(const char* sqliteText) const override { return sqliteText; }

    platform::Status checkSchema() override {
        // Off for ":memory:" and for any check level other than Full, as decided in openSqlite.
        if (!check_) return platform::success();
        return checkDatabaseSchema(db_, path_);
    }

  private:
    sqlite3* db_;
    std::string path_;
    bool check_;
};

}  // namespace

platform::Result<std::unique_ptr<ConnectionEngine>> openSqlite(const std::string& path,
                                                               Database::Checks checks) {
    const bool file = path != ":memory:";
    const bool check = file && checks == Database::Checks::Full;
    if (check) {
        // Has to come before the open, which creates a missing file and would hide that there was
        // none.
        auto found = checkDatabaseFile(path);
        if (!found) return platform::Error{found.error()};
        if (*found == DatabaseFile::New)
            platform::Log::warning("no database at " + path + ": a new, empty one is made");
    }
    sqlite3* raw = nullptr;
    // NOMUTEX leaves out SQLite's lock per connection, so a connection and its statements may be
    // used by only one thread at a time.
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails: it carries the message and must
        // still be closed. It is null only when memory ran out, and closing null does nothing.
        std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        return platform::Error{"cannot open database " + path + ": " + message};
    }
    // From here on the wrapper owns the handle, so each early return below closes it.
    auto db = std::make_unique<SqliteConnection>(raw, path, check);
    // Waits up to 5000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(raw, 5000);
    // Damage is found before anything (a migration, the log mode) writes.
    if (check)
        if (auto st = checkDatabasePages(raw, path); !st) return platform::Error{st.error()};
    if (file) {
        if (auto st = db->execFixed("PRAGMA journal_mode=WAL"); !st)
            return platform::Error{st.error()};
        // With WAL, NORMAL never corrupts the file; a power cut may undo the
        // last commits, each whole (a balance never without its ledger row).
        if (auto st = db->execFixed("PRAGMA synchronous=NORMAL"); !st)
            return platform::Error{st.error()};
    }
    // SQLite keeps this setting per connection, so it is made at every open and not stored in the
    // file.
    if (auto st = db->execFixed("PRAGMA foreign_keys=ON"); !st) return platform::Error{st.error()};
    return std::unique_ptr<ConnectionEngine>(std::move(db));
}

}  // namespace server
