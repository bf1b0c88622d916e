#pragma once
// What `Database` and `Statement` need of an engine: one connection and its
// statements. SqliteEngine.h and PostgresEngine.h implement it; nothing but
// Database.cpp uses these classes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "server/common/Database.h"
#include "server/common/SqlDialect.h"

namespace server {

class StatementEngine {
  public:
    virtual ~StatementEngine() = default;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bind(int index, double value) = 0;
    virtual void bind(int index, std::string_view value) = 0;
    virtual void bindNull(int index) = 0;
    // On `Failed`, sets what went wrong and whether a constraint refused it.
    virtual Statement::Step step(std::string& error, bool& constraintFailed) = 0;
    virtual void reset() = 0;
    virtual std::int64_t int64(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
};

class ConnectionEngine {
  public:
    virtual ~ConnectionEngine() = default;
    virtual const SqlDialect& dialect() const = 0;
    virtual platform::Result<std::unique_ptr<StatementEngine>> prepare(std::string_view sql) = 0;
    virtual platform::Status execFixed(const char* sql) = 0;
    virtual platform::Status begin() = 0;
    virtual bool inTransaction() const = 0;
    virtual std::int64_t lastInsertId() = 0;
    virtual platform::Result<int> checkpoint() = 0;
    virtual platform::Status setAutoCheckpoint(bool on) = 0;

    // Migrations: inside the migrating transaction, `lockSchema` keeps other
    // processes from migrating at the same time; then the version is read,
    // the steps applied (`migrationText` in this engine's spelling) and the
    // new version written.
    virtual platform::Status lockSchema() = 0;
    virtual platform::Result<int> schemaVersion() = 0;
    virtual platform::Status setSchemaVersion(int version) = 0;
    virtual std::string migrationText(const char* sqliteText) const = 0;
    // After the migrations: whatever the engine checks of the result.
    virtual platform::Status checkSchema() = 0;
};

}  // namespace server
