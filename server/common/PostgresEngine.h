#pragma once
// The PostgreSQL engine of `Database`: one libpq connection. Statements are
// sent with their parameters in one round trip (no server-side prepare), as
// text, the types inferred by the server; results are read as text.

#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "server/common/DatabaseEngine.h"

namespace server {

// `url` is a "postgresql://" URL; errors never repeat its password.
platform::Result<std::unique_ptr<ConnectionEngine>> openPostgres(const std::string& url);

}  // namespace server
