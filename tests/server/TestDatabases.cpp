/*
 * Gives a store test an empty database on the engine it asks for and clears it away afterwards.
 * SQLite gets memory or a temporary file; PostgreSQL gets a new schema on a cluster whose URL is
 * read from a file. What the constructor records steers the rest: `file_` and `schema_` tell the
 * destructor what to remove, and `unavailable_` makes the fixture skip.
 */
#include "server/TestDatabases.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace server::test {
namespace {

// A file that is missing or empty gives an empty string, which the constructor takes as "not
// there".
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Runs one statement on a connection of its own. A statement that returns rows counts as failed,
// since PGRES_COMMAND_OK is expected.
bool runAdmin(const std::string& url, const std::string& sql, std::string& error) {
    PGconn* conn = PQconnectdb(url.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        // Dropping a schema with CASCADE sends notices about what goes with it, and libpq would
        // print them to stderr.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* result = PQexec(conn, sql.c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    if (!ok) error = PQerrorMessage(conn);
    PQfinish(conn);
    return ok;
}

}  // namespace

TestDatabase::TestDatabase(DatabaseEngine engine, Sharing sharing) {
    static std::atomic<int> counter{0};
    if (engine == DatabaseEngine::Sqlite) {
        if (sharing == Sharing::Private) {
            url_ = ":memory:";
            return;
        }
        file_ = (std::filesystem::path(::testing::TempDir()) /
                 ("shared-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".db"))
                    .string();
        url_ = file_;
        return;
    }
    const char* dir = std::getenv("LUDO_TEST_POSTGRES_DIR");
    if (!dir) dir = LUDO_TEST_POSTGRES_DIR;
    adminUrl_ = firstLine(std::string(dir) + "/url");
    if (adminUrl_.empty()) {
        const std::string why = firstLine(std::string(dir) + "/skipped");
        unavailable_ = why.empty() ? "no test PostgreSQL cluster in " + std::string(dir) +
                                         ": run the tests through ctest, whose postgres fixture "
                                         "starts one (scripts/postgres-cluster)"
                                   : why;
        return;
    }
    // The process id keeps test processes running side by side apart, and the counter keeps
    // databases within one process apart.
    schema_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    std::string error;
    if (!runAdmin(adminUrl_, "CREATE SCHEMA " + schema_, error)) {
        ADD_FAILURE() << "cannot make a schema on the test cluster: " << error;
        unavailable_ = error;
        // Cleared so that the destructor does not try to drop a schema that was not made.
        schema_.clear();
        return;
    }
    // %3D is an encoded "=", so each connection opened with this URL starts with `search_path` set
    // to the new schema.
    url_ = adminUrl_ + "?options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
    // In WAL mode SQLite keeps two more files beside the database. Removing one that does not
    // exist does nothing.
    if (!file_.empty())
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
    if (schema_.empty()) return;
    std::string error;
    (void)runAdmin(adminUrl_, "DROP SCHEMA " + schema_ + " CASCADE", error);
}

std::string engineName(const ::testing::TestParamInfo<DatabaseEngine>& info) {
    return info.param == DatabaseEngine::Postgres ? "Postgres" : "Sqlite";
}

}  // namespace server::test
