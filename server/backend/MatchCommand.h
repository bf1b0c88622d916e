#pragma once
// `ludo-backend match list [--user EMAIL] [--limit N]` and
// `ludo-backend match export ROOM`: the records of finished matches, read
// from the database for operators. The list gives one line per match (room,
// end time, game, players and result, the record's own dice check); the
// export prints a record's JSON lines as stored, for `ludo-cli verify`.

#include <ostream>
#include <string>

#include "server/common/Database.h"

namespace server::backend {

int listMatches(Database& db, const std::string& userName, int limit, std::ostream& out,
                std::ostream& err);
int exportMatch(Database& db, const std::string& room, std::ostream& out, std::ostream& err);

}  // namespace server::backend
