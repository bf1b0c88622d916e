#pragma once
// The SQLite engine of `Database`: a file in WAL mode (or ":memory:"),
// checked for damage at its opening (DatabaseCheck.h).

#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "server/common/DatabaseEngine.h"

namespace server {

platform::Result<std::unique_ptr<ConnectionEngine>> openSqlite(const std::string& path,
                                                               Database::Checks checks);

}  // namespace server
