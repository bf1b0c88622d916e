/*
 * Builds the small answer object that Replies::refuse sends and others extend.
 */
#include "server/game/Outbox.h"

namespace server::game {

Json status(bool ok, const std::string& message) {
    Json j = Json::object();
    j["status"] = ok;
    j["message"] = message;
    return j;
}

}  // namespace server::game
