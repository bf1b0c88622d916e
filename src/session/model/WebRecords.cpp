/*
 * Tells the game server by its whole name, in any ASCII case.
 */
#include "session/model/WebRecords.h"

namespace Ludo::model {

bool isGameServer(const Server& server) {
    return detail::equalsIgnoreCase(server.name, "ludo");
}

}  // namespace Ludo::model
