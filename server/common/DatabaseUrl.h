#pragma once
// Where the backend's database is, as one setting (`databaseUrl`):
//   a file path, or "sqlite:<path>"          SQLite (the default; ":memory:" for tests)
//   "postgresql://user:pw@host:port/name"    PostgreSQL (also "postgres://")
// and the same text safe to log: a URL's password never reaches a log line
// or an error text.

#include <string>
#include <string_view>

namespace server {

enum class DatabaseEngine { Sqlite, Postgres };

struct DatabaseUrl {
    DatabaseEngine engine = DatabaseEngine::Sqlite;
    // The file path (SQLite) or the URL as libpq takes it (PostgreSQL).
    std::string target;
};

DatabaseUrl parseDatabaseUrl(std::string_view url);
// `url` with any password (in the user part or a `password=` parameter)
// replaced by "***".
std::string redactDatabaseUrl(std::string_view url);

}  // namespace server
