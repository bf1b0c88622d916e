#pragma once
// `ludo-backend push send [--topic T | --user EMAIL] [--title TEXT]
// [--body TEXT] [--data KEY=VALUE ...]`: stores a push message in the
// database, from where the running web server's push channel delivers it
// within its poll interval. Prints the id of each message stored (one per
// device of a player; none when the player has no device registered yet).

#include <ostream>
#include <string>
#include <vector>

#include "server/common/Database.h"

namespace server::backend {

struct PushSendOptions {
    std::string topic;
    std::string user;
    std::string title;
    std::string body;
    std::vector<std::string> data;  // "key=value"
};

int sendPush(Database& db, const PushSendOptions& options, std::ostream& out, std::ostream& err);

}  // namespace server::backend
