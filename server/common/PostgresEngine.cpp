/*
 * Runs SQL written with SQLite placeholders over a libpq connection. openPostgres connects and
 * returns a connection object that owns the PGconn; the statements it prepares only borrow that
 * pointer, so they must not outlive it. A statement collects its bound values as text, sends
 * everything on the first step, and then walks through the result held in memory. After a failure
 * the error is copied out first, and then a lost connection is reopened.
 */
#include "server/common/PostgresEngine.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "server/common/DatabaseUrl.h"

namespace server {
namespace {

// The primary message of a failed result ("duplicate key value violates
// unique constraint ..."), without libpq's "ERROR:" prefix and newline.
std::string messageOf(const PGresult* result, PGconn* conn) {
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // Without a result, or without a primary message in it, the connection's own message is the
    // only source left.
    std::string text = primary ? primary : PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "unknown error" : text;
}

bool okStatus(const PGresult* result) {
    const auto status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A connection the server dropped (a restart, a failover) is opened again
// for the next statement; the statement that found it broken has failed.
void reconnectWhenLost(PGconn* conn) {
    // PQreset reopens the link inside the same PGconn, so statements that hold the pointer can go
    // on using it.
    if (PQstatus(conn) == CONNECTION_BAD) PQreset(conn);
}

class PostgresStatement final : public StatementEngine {
  public:
    // `values_` takes its size from `text_`, not from the moved-from argument, so `text_` must
    // stay declared before `values_`.
    PostgresStatement(PGconn* conn, PostgresText text)
        : conn_(conn), text_(std::move(text)), values_(text_.parameters) {}
    ~PostgresStatement() override { PQclear(result_); }
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    void bind(int index, std::int64_t value) override { set(index, std::to_string(value)); }
    void bind(int index, double value) override {
        char buffer[32];
        // to_chars writes the shortest text that reads back as the same double, whatever the
        // locale; 0.1 goes out as "0.1".
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        set(index, std::string(buffer, end));
    }
    void bind(int index, std::string_view value) override { set(index, std::string(value)); }
    void bindNull(int index) override {
        // An empty slot is sent as NULL, so a parameter that was never bound is NULL too.
        if (auto* slot = slotOf(index)) slot->reset();
    }

    Statement::Step step(std::string& error, bool& constraintFailed) override {
        // The first step runs the statement and the later ones only advance `row_`. With two rows,
        // `row_` goes 0, 1, 2 and the steps give Row, Row, Done. A command without rows is Done at
        // once. Stepping again after Done runs the statement a second time.
        if (!result_ || finished_) {
            if (auto failed = execute(error, constraintFailed)) return *failed;
        } else {
            ++row_;
        }
        if (row_ < PQntuples(result_)) return Statement::Step::Row;
        finished_ = true;
        return Statement::Step::Done;
    }

    void reset() override {
        PQclear(result_);
        result_ = nullptr;
        finished_ = false;
        // Bound values are dropped as well, unlike sqlite3_reset, which keeps them: bind every
        // parameter again before the next run.
        for (auto& v : values_) v.reset();
    }

    std::int64_t int64(int column) const override {
        const char* v = value(column);
        if (!v) return 0;
        // PostgreSQL sends booleans as "t" and "f", where SQLite would give 1 and 0. "f" needs no
        // case of its own: it does not parse, so `out` stays 0.
        if (v[0] == 't' && v[1] == 0) return 1;  // a boolean
        std::int64_t out = 0;
        std::from_chars(v, v + std::strlen(v), out);
        return out;
    }
    double real(int column) const override {
        const char* v = value(column);
        double out = 0;
        if (v) std::from_chars(v, v + std::strlen(v), out);
        return out;
    }
    std::string text(int column) const override {
        const char* v = value(column);
        return v ? std::string(v, static_cast<std::size_t>(PQgetlength(result_, row_, column)))
                 : std::string();
    }
    bool isNull(int column) const override {
        return !result_ || PQgetisnull(result_, row_, column) == 1;
    }

  private:
    // SQLite's placeholder number `index` as the slot of its `$n`; null for
    // a number the statement does not use (SQLite ignores such a bind too).
    std::optional<std::string>* slotOf(int index) {
        // Placeholder numbers start at 1, and a 0 in the table marks a number without a slot. If
        // placeholder 3 maps to $2, its value lies in values_[1].
        if (index <= 0 || index >= static_cast<int>(text_.slotOf.size())) return nullptr;
        const int slot = text_.slotOf[static_cast<std::size_t>(index)];
        return slot ? &values_[static_cast<std::size_t>(slot - 1)] : nullptr;
    }
    void set(int index, std::string value) {
        if (auto* slot = slotOf(index)) *slot = std::move(value);
    }
    const char* value(int column) const {
        if (!result_ || row_ >= PQntuples(result_) || PQgetisnull(result_, row_, column))
            return nullptr;
        return PQgetvalue(result_, row_, column);
    }

    // Returns nothing on success, with `row_` at the first row and both output arguments
    // untouched; otherwise it fills them and returns Failed.
    std::optional<Statement::Step> execute(std::string& error, bool& constraintFailed) {
        PQclear(result_);
        // These pointers borrow from `values_`, which must not change until PQexecParams returns.
        // A null pointer stands for SQL NULL.
        std::vector<const char*> values(values_.size(), nullptr);
        for (std::size_t i = 0; i < values_.size(); ++i)
            if (values_[i]) values[i] = values_[i]->c_str();
        result_ = PQexecParams(conn_, text_.sql.c_str(), text_.parameters, nullptr, values.data(),
                               nullptr, nullptr, 0);
        row_ = 0;
        finished_ = false;
        if (result_ && okStatus(result_)) return std::nullopt;
        // The message and the SQLSTATE belong to the result or the connection, so both are read
        // before PQclear and before a reconnect can replace them.
        error = messageOf(result_, conn_);
        const char* state = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
        // Class 23: integrity constraint violation (unique, check, not null,
        // foreign key).
        constraintFailed = state && std::strncmp(state, "23", 2) == 0;
        PQclear(result_);
        // The null makes the next step execute afresh and keeps the destructor from freeing the
        // result twice.
        result_ = nullptr;
        reconnectWhenLost(conn_);
        return Statement::Step::Failed;
    }

    PGconn* conn_;
    PostgresText text_;
    std::vector<std::optional<std::string>> values_;
    PGresult* result_ = nullptr;
    int row_ = 0;
    bool finished_ = false;
};

class PostgresConnection final : public ConnectionEngine {
  public:
    explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
    ~PostgresConnection() override { PQfinish(conn_); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    const SqlDialect& dialect() const override { return sqlDialect(DatabaseEngine::Postgres); }

    platform::Result<std::unique_ptr<StatementEngine>> prepare(std::string_view sql) override {
        // Nothing is sent to the server here, so a mistake in the SQL shows up only at the first
        // step.
        return std::unique_ptr<StatementEngine>(
            new PostgresStatement(conn_, toPostgresPlaceholders(sql)));
    }

    platform::Status execFixed(const char* sql) override {
        // PQexec accepts several commands in one string, which PQexecParams does not; lockSchema
        // depends on this.
        PGresult* result = PQexec(conn_, sql);
        const bool ok = result && okStatus(result);
        std::string error = ok ? std::string() : messageOf(result, conn_);
        PQclear(result);
        if (ok) return platform::success();
        reconnectWhenLost(conn_);
        return platform::Error{error};
    }

    platform::Status begin() override { return execFixed("BEGIN ISOLATION LEVEL READ COMMITTED"); }

    bool inTransaction() const override {
        const auto status = PQtransactionStatus(conn_);
        // A transaction that has failed (INERROR) still counts as open, because the server refuses
        // further work until it is rolled back.
        return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
    }

    // The value the last insert drew from a row id's sequence on this
    // connection.
    std::int64_t lastInsertId() override {
        auto st = prepare("SELECT lastval()");
        std::string error;
        bool constraint = false;
        // lastval() reports the latest sequence value drawn in this session, from whichever table,
        // so ask right after the insert. It fails when none was drawn yet, which gives 0 here.
        if (!st || (*st)->step(error, constraint) != Statement::Step::Row) return 0;
        return (*st)->int64(0);
    }

    // The server keeps its own log; nothing to copy.
    platform::Result<int> checkpoint() override { return 0; }
    platform::Status setAutoCheckpoint(bool) override { return platform::success(); }

    // One migrating process at a time (a lock held to the transaction's
    // end), then the version table and the case-blind collation.
    platform::Status lockSchema() override {
        // Call this inside a transaction: without one the lock would end with this very string.
        // The lock comes first so that two processes cannot race to create the table. The insert
        // leaves an existing version alone, and only a new database starts at 0.
        return execFixed(
            "SELECT pg_advisory_xact_lock(7933001);"
            "CREATE TABLE IF NOT EXISTS schema_version ("
            " id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL);"
            "INSERT INTO schema_version (id, version) VALUES (1, 0) ON CONFLICT DO NOTHING;"
            "CREATE COLLATION IF NOT EXISTS nocase "
            "(provider = icu, locale = 'und-u-ks-level2', deterministic = false);");
    }

    platform::Result<int> schemaVersion() override {
        auto st = prepare("SELECT version FROM schema_version WHERE id = 1");
        std::string error;
        bool constraint = false;
        // The table comes from lockSchema, so before that has run the read fails and ends here.
        if (!st || (*st)->step(error, constraint) != Statement::Step::Row)
            return platform::Error{"cannot read the schema version: " + error};
        return static_cast<int>((*st)->int64(0));
    }

    platform::Status setSchemaVersion(int version) override {
        const std::string sql =
            "UPDATE schema_version SET version = " + std::to_string(version) + " WHERE id = 1";
        return execFixed(sql.c_str());
    }

    std::string migrationText(const char* sqliteText) const override {
        return toPostgresSchema(sqliteText);
    }

    platform::Status checkSchema() override { return platform::success(); }

  private:
    PGconn* conn_;
};

// Discards the notices that libpq would otherwise print to stderr.
void dropNotice(void*, const char*) {}

}  // namespace

platform::Result<std::unique_ptr<ConnectionEngine>> openPostgres(const std::string& url) {
    PGconn* conn = PQconnectdb(url.c_str());
    // libpq returns null only when it cannot allocate the object; a refused connection still
    // yields one, handled below.
    if (!conn) return platform::Error{"cannot open database " + redactDatabaseUrl(url)};
    if (PQstatus(conn) != CONNECTION_OK) {
        // The text belongs to `conn`, so it is copied before PQfinish frees it.
        std::string message = PQerrorMessage(conn);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        PQfinish(conn);
        return platform::Error{"cannot open database " + redactDatabaseUrl(url) + ": " + message};
    }
    // "relation already exists, skipping" and the like are not for stderr.
    PQsetNoticeProcessor(conn, dropNotice, nullptr);
    // From here the object owns `conn`, so the early return below closes it too.
    auto db = std::make_unique<PostgresConnection>(conn);
    if (auto st = db->execFixed("SET client_min_messages = warning"); !st)
        return platform::Error{st.error()};
    return std::unique_ptr<ConnectionEngine>(std::move(db));
}

}  // namespace server
