/*
 * Gives the server one database interface over two engines, PostgreSQL and SQLite, chosen by the
 * URL. `Database::open` connects, brings the schema up to date and only then hands out the
 * connection; statements made by `prepare` pass their calls on to the engine's own statement.
 * `Transaction` wraps a unit of work and rolls it back unless `commit` succeeds. The migrations
 * use it too, and one opened inside another becomes a savepoint.
 */
#include "server/common/Database.h"

#include <utility>

#include "server/common/DatabaseEngine.h"
#include "server/common/PostgresEngine.h"
#include "server/common/Schema.h"
#include "server/common/SqliteEngine.h"

namespace server {

Statement::Statement() = default;
Statement::Statement(std::unique_ptr<StatementEngine> engine) : engine_(std::move(engine)) {}
// Moving takes the engine along, so a moved-from statement must not be bound or stepped until it
// is assigned again.
Statement::Statement(Statement&& other) noexcept = default;
Statement& Statement::operator=(Statement&& other) noexcept = default;
Statement::~Statement() = default;

// The binds return the statement itself so that calls can be chained.
Statement& Statement::bind(int index, std::int64_t value) {
    engine_->bind(index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    engine_->bind(index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    engine_->bind(index, value);
    return *this;
}

Statement& Statement::bindNull(int index) {
    engine_->bindNull(index);
    return *this;
}

Statement::Step Statement::step() {
    return engine_->step(error_, constraintFailed_);
}

// Steps past any rows without reading them, for statements run for their effect. The reset happens
// on failure too, so the statement can be bound and run again.
bool Statement::run() {
    Step s;
    while ((s = step()) == Step::Row) {
    }
    const bool ok = s == Step::Done;
    reset();
    return ok;
}

void Statement::reset() {
    engine_->reset();
}

std::int64_t Statement::int64(int column) const {
    return engine_->int64(column);
}
double Statement::real(int column) const {
    return engine_->real(column);
}
bool Statement::isNull(int column) const {
    return engine_->isNull(column);
}
std::string Statement::text(int column) const {
    return engine_->text(column);
}

Database::Database(std::unique_ptr<ConnectionEngine> engine) : engine_(std::move(engine)) {}
Database::~Database() = default;

// Opens with the backend's own migrations and has the engine check the resulting schema.
platform::Result<std::unique_ptr<Database>> Database::open(const std::string& url, Checks checks) {
    return open(url, schemaMigrations(), checks, true);
}

// Opens with the caller's migrations; the backend schema check is left out, as these tables need
// not match it.
platform::Result<std::unique_ptr<Database>> Database::open(
    const std::string& url, const std::vector<const char*>& migrations) {
    return open(url, migrations, Checks::Full, false);
}

platform::Result<std::unique_ptr<Database>> Database::open(
    const std::string& url, const std::vector<const char*>& migrations, Checks checks,
    bool backendSchema) {
    const DatabaseUrl where = parseDatabaseUrl(url);
    auto engine = where.engine == DatabaseEngine::Postgres ? openPostgres(where.target)
                                                           : openSqlite(where.target, checks);
    if (!engine) return platform::Error{engine.error()};
    // From here `db` owns the connection, so an error return below also closes it.
    std::unique_ptr<Database> db(new Database(std::move(*engine)));
    if (auto st = db->migrate(migrations); !st) return platform::Error{st.error()};
    if (backendSchema)
        if (auto st = db->engine_->checkSchema(); !st) return platform::Error{st.error()};
    return db;
}

platform::Result<Statement> Database::prepare(std::string_view sql) {
    auto st = engine_->prepare(sql);
    if (!st) return platform::Error{st.error()};
    return Statement(std::move(*st));
}

platform::Status Database::execFixed(const char* sql) {
    return engine_->execFixed(sql);
}

platform::Status Database::begin() {
    return engine_->begin();
}

void Database::rollback() {
    (void)execFixed("ROLLBACK");
}

bool Database::inTransaction() const {
    return engine_->inTransaction();
}

const SqlDialect& Database::dialect() const {
    return engine_->dialect();
}

platform::Result<int> Database::checkpoint() {
    return engine_->checkpoint();
}

platform::Status Database::setAutoCheckpoint(bool on) {
    return engine_->setAutoCheckpoint(on);
}

std::int64_t Database::lastInsertId() const {
    return engine_->lastInsertId();
}

// Returns -1 when the version cannot be read, which keeps a failure apart from version 0.
int Database::schemaVersion() {
    auto version = engine_->schemaVersion();
    return version ? *version : -1;
}

// One step a transaction; each reads the version again under the schema
// lock, so that two processes opening a new database migrate it once.
platform::Status Database::migrate(const std::vector<const char*>& steps) {
    // The version is the number of steps already applied. At version 2 with four steps, the passes
    // run steps[2], then steps[3], and a last pass finds 4 and returns. Steps may therefore only
    // be added at the end: inserting or reordering them would make existing databases skip or
    // repeat one.
    for (;;) {
        Transaction tx(*this);
        if (!tx.ok()) return platform::Error{"cannot start a migration"};
        if (auto st = engine_->lockSchema(); !st) return platform::Error{st.error()};
        auto current = engine_->schemaVersion();
        if (!current) return platform::Error{current.error()};
        const int v = *current;
        // Returning here, as on the errors below, lets `tx` roll back; this pass has applied no
        // step.
        if (v == static_cast<int>(steps.size())) return platform::success();
        if (v > static_cast<int>(steps.size()))
            return platform::Error{"the database was made by a newer backend (schema " +
                                   std::to_string(v) + ")"};
        const std::string text = engine_->migrationText(steps[static_cast<std::size_t>(v)]);
        if (auto st = execFixed(text.c_str()); !st)
            return platform::Error{"migration " + std::to_string(v + 1) + ": " + st.error()};
        // The new version is written in the same transaction as the step, so a failed commit
        // leaves neither behind.
        if (auto st = engine_->setSchemaVersion(v + 1); !st) return platform::Error{st.error()};
        if (!tx.commit()) return platform::Error{"cannot commit a migration"};
    }
}

// `nested_` is read before anything is opened, since the begin itself would change the answer.
// `open_` uses it, so `nested_` must be declared before `open_` in the class.
Transaction::Transaction(Database& db)
    : db_(db),
      nested_(db.inTransaction()),
      open_((nested_ ? db.execFixed("SAVEPOINT nested") : db.begin()).ok()) {}

Transaction::~Transaction() {
    if (!open_) return;
    // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE has to remove it. The outer
    // transaction stays open and may still commit. Savepoints can share one name because the
    // innermost match is used.
    if (nested_) {
        (void)db_.execFixed("ROLLBACK TO nested");
        (void)db_.execFixed("RELEASE nested");
    } else {
        db_.rollback();
    }
}

// For a nested transaction this only merges the work into the outer one, whose rollback would
// still undo it. A second call, or one after a failed start, returns false.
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

}  // namespace server
