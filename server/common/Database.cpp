#include "server/common/Database.h"

#include <sqlite3.h>

#include <utility>

#include "platform/core/Log.h"
#include "server/common/DatabaseCheck.h"
#include "server/common/Schema.h"

namespace server {

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      error_(std::move(other.error_)),
      constraintFailed_(other.constraintFailed_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        error_ = std::move(other.error_);
        constraintFailed_ = other.constraintFailed_;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

Statement::Step Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    error_ = sqlite3_errmsg(db_);
    constraintFailed_ = (rc & 0xff) == SQLITE_CONSTRAINT;
    return Step::Failed;
}

bool Statement::run() {
    Step s;
    while ((s = step()) == Step::Row) {
    }
    const bool ok = s == Step::Done;
    reset();
    return ok;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}
double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}
bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
std::string Statement::text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    if (!p) return {};
    return {reinterpret_cast<const char*>(p),
            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

platform::Result<std::unique_ptr<Database>> Database::open(const std::string& path, Checks checks) {
    const bool file = path != ":memory:";
    if (file && checks == Checks::Full) {
        auto found = checkDatabaseFile(path);
        if (!found) return platform::Error{found.error()};
        if (*found == DatabaseFile::New)
            platform::Log::warning("no database at " + path + ": a new, empty one is made");
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        return platform::Error{"cannot open database " + path + ": " + message};
    }
    std::unique_ptr<Database> db(new Database(raw));
    sqlite3_busy_timeout(raw, 5000);
    // Damage is found before anything (a migration, the log mode) writes.
    if (file && checks == Checks::Full)
        if (auto st = checkDatabasePages(raw, path); !st) return platform::Error{st.error()};
    if (file) {
        if (auto st = db->execFixed("PRAGMA journal_mode=WAL"); !st)
            return platform::Error{st.error()};
        // With WAL, NORMAL never corrupts the file; a power cut may undo the
        // last commits, each whole (a balance never without its ledger row).
        if (auto st = db->execFixed("PRAGMA synchronous=NORMAL"); !st)
            return platform::Error{st.error()};
    }
    if (auto st = db->execFixed("PRAGMA foreign_keys=ON"); !st) return platform::Error{st.error()};
    if (auto st = db->migrate(); !st) return platform::Error{st.error()};
    if (file && checks == Checks::Full)
        if (auto st = checkDatabaseSchema(raw, path); !st) return platform::Error{st.error()};
    return db;
}

Database::~Database() {
    sqlite3_close(db_);
}

platform::Result<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) return platform::Error{sqlite3_errmsg(db_)};
    return Statement(db_, stmt);
}

platform::Status Database::execFixed(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        return platform::Error{text};
    }
    return platform::success();
}

void Database::rollback() {
    (void)execFixed("ROLLBACK");
}

platform::Result<int> Database::checkpoint() {
    int logFrames = 0;
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) !=
        SQLITE_OK)
        return platform::Error{sqlite3_errmsg(db_)};
    return copied < 0 ? 0 : copied;
}

platform::Status Database::setAutoCheckpoint(bool on) {
    return execFixed(on ? "PRAGMA wal_autocheckpoint=1000" : "PRAGMA wal_autocheckpoint=0");
}

bool Database::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

Transaction::Transaction(Database& db)
    : db_(db),
      nested_(db.inTransaction()),
      open_((nested_ ? db.execFixed("SAVEPOINT nested") : db.begin()).ok()) {}

Transaction::~Transaction() {
    if (!open_) return;
    if (nested_) {
        (void)db_.execFixed("ROLLBACK TO nested");
        (void)db_.execFixed("RELEASE nested");
    } else {
        db_.rollback();
    }
}

bool Transaction::commit() {
    if (!open_) return false;
    if ((nested_ ? db_.execFixed("RELEASE nested") : db_.commit()).ok()) {
        open_ = false;
        return true;
    }
    // A commit that fails (a busy file) leaves the transaction open: the
    // destructor rolls it back, so the connection never stays inside it.
    return false;
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::schemaVersion() {
    auto st = prepare("PRAGMA user_version");
    if (!st || st->step() != Statement::Step::Row) return -1;
    return static_cast<int>(st->int64(0));
}

platform::Status Database::migrate() {
    const auto& steps = schemaMigrations();
    const int current = schemaVersion();
    if (current < 0) return platform::Error{"cannot read the schema version"};
    if (current > static_cast<int>(steps.size()))
        return platform::Error{"the database was made by a newer backend (schema " +
                               std::to_string(current) + ")"};
    for (int v = current; v < static_cast<int>(steps.size()); ++v) {
        Transaction tx(*this);
        if (!tx.ok()) return platform::Error{"cannot start a migration"};
        if (auto st = execFixed(steps[v]); !st)
            return platform::Error{"migration " + std::to_string(v + 1) + ": " + st.error()};
        const std::string pragma = "PRAGMA user_version=" + std::to_string(v + 1);
        if (auto st = execFixed(pragma.c_str()); !st) return platform::Error{st.error()};
        if (!tx.commit()) return platform::Error{"cannot commit a migration"};
    }
    return platform::success();
}

}  // namespace server
