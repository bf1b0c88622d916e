#pragma once
// The settings of `ludo-backend`: a JSON settings file (every key optional,
// documented in server/README.md) over built-in defaults, then command-line
// options over both. Secrets (the transport key, the database URL's
// password) are never logged.

#include <string>

#include "platform/core/Result.h"
#include "server/game/GameServer.h"

namespace server::backend {

struct BackendSettings {
    std::string dataDir = ".";
    // Where the database is (DatabaseUrl.h): empty for <dataDir>/ludo.db.
    std::string databaseUrl;
    bool seedDemoData = false;
    game::GameServerSettings game;
};

// Reads `path` into `settings`; a missing file is an error only when
// `required`.
platform::Status loadSettingsFile(const std::string& path, bool required,
                                  BackendSettings& settings);

}  // namespace server::backend
