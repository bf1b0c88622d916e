#pragma once
// The backend's database schema as an ordered list of migrations. Entry i
// brings a database from schema version i to i + 1. Entries are never edited
// once released; a change is a new entry at the end.

#include <vector>

namespace server {

const std::vector<const char*>& schemaMigrations();

}  // namespace server
