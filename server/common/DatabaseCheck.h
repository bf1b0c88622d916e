#pragma once
// The checks a backend database passes before anything is written into it:
// the file is there or plainly new (never an empty file or a lone
// write-ahead log standing in for a lost database), SQLite's quick check
// finds no damaged page, and after the migrations every table and index of
// the schema is there as the migrations made it.
//
// A failed check is an error text for the operator: what is wrong and how
// to recover, so that a server never starts on a damaged or lost database
// and goes on writing money into it. Not thread-safe: called by the thread
// that opens the database.

#include <string>

#include "platform/core/Result.h"

struct sqlite3;

namespace server {

enum class DatabaseFile { Existing, New };

// Before the database is opened: whether the file at `path` exists, or why
// it must not be opened (an empty file; a missing file whose log is there).
platform::Result<DatabaseFile> checkDatabaseFile(const std::string& path);
// SQLite's quick check over every page.
platform::Status checkDatabasePages(sqlite3* db, const std::string& path);
// Every table and index the migrations make, with the same definition.
platform::Status checkDatabaseSchema(sqlite3* db, const std::string& path);

}  // namespace server
