#include "server/common/DatabaseCheck.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <utility>

#include "server/common/Schema.h"

namespace server {

namespace {

namespace fs = std::filesystem;

std::string recoverySteps(const std::string& path) {
    return " The backend does not start on it, so that nothing more is written into it. To "
           "recover: stop every program that uses it; keep a copy of " +
           path + " and of " + path + "-wal and " + path +
           "-shm when they exist; then restore the latest backup in its place, or save what "
           "can still be read with `sqlite3 " +
           path +
           " .recover | sqlite3 recovered.db`, check the recovered data and put it in "
           "the place of " +
           path + " (with no -wal or -shm file beside it).";
}

// Each table and index as (type, name) -> its SQL text (empty for the
// indexes SQLite makes itself).
using SchemaObjects = std::map<std::pair<std::string, std::string>, std::string>;

SchemaObjects schemaObjects(sqlite3* db) {
    SchemaObjects objects;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name, COALESCE(sql, '') FROM sqlite_schema "
                           "WHERE type IN ('table', 'index') AND name NOT LIKE 'sqlite_stat%'",
                           -1, &st, nullptr) != SQLITE_OK)
        return objects;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto column = [st](int i) {
            const auto* text = sqlite3_column_text(st, i);
            return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
        };
        objects[{column(0), column(1)}] = column(2);
    }
    sqlite3_finalize(st);
    return objects;
}

// The schema as the migrations make it on an empty database, made once.
const SchemaObjects& expectedSchema() {
    static const SchemaObjects expected = [] {
        sqlite3* db = nullptr;
        SchemaObjects objects;
        if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
            bool applied = true;
            for (const char* step : schemaMigrations())
                applied = applied && sqlite3_exec(db, step, nullptr, nullptr, nullptr) == SQLITE_OK;
            if (applied) objects = schemaObjects(db);
        }
        sqlite3_close(db);
        return objects;
    }();
    return expected;
}

}  // namespace

platform::Result<DatabaseFile> checkDatabaseFile(const std::string& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status))
            return platform::Error{"the database " + path + " is not a file."};
        if (fs::file_size(path, ec) == 0 && !ec)
            return platform::Error{
                "the database file " + path +
                " is empty (0 bytes), as a crash or a full disk can leave it. The backend does "
                "not start a new, empty database in its place. Restore the file from a backup; "
                "to start afresh on purpose, delete it first."};
        return DatabaseFile::Existing;
    }
    if (fs::exists(path + "-wal", ec))
        return platform::Error{"the database file " + path + " is missing but its log " + path +
                               "-wal is there: the database was moved or deleted." +
                               recoverySteps(path)};
    return DatabaseFile::New;
}

platform::Status checkDatabasePages(sqlite3* db, const std::string& path) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &st, nullptr) != SQLITE_OK) {
        // A file that is no database at all fails here already.
        std::string message = sqlite3_errmsg(db);
        return platform::Error{"the database " + path + " cannot be read (" + message + ")." +
                               recoverySteps(path)};
    }
    std::string findings;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(st, 0);
        const std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line == "ok") continue;
        findings += (findings.empty() ? "" : "; ") + line;
    }
    if (rc != SQLITE_DONE && findings.empty()) findings = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (findings.empty()) return platform::success();
    return platform::Error{"the database " + path + " is damaged (quick check: " + findings + ")." +
                           recoverySteps(path)};
}

platform::Status checkDatabaseSchema(sqlite3* db, const std::string& path) {
    const SchemaObjects found = schemaObjects(db);
    std::string missing;
    for (const auto& [key, sql] : expectedSchema()) {
        const auto it = found.find(key);
        if (it != found.end() && it->second == sql) continue;
        missing += (missing.empty() ? "" : ", ") + key.first + " " + key.second +
                   (it == found.end() ? " is missing" : " differs");
    }
    if (missing.empty()) return platform::success();
    return platform::Error{"the schema of the database " + path + " is damaged (" + missing + ")." +
                           recoverySteps(path)};
}

}  // namespace server
