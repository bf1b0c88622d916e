/*
 * Checks the options of one push command before any store exists, so a usage mistake returns 2
 * with nothing stored, then sends the built message and returns 1 when the store refuses it or
 * gives back no ids.
 */
#include "server/backend/PushCommand.h"

#include "server/common/PushStore.h"

namespace server::backend {

int sendPush(Database& db, const PushSendOptions& options, std::ostream& out, std::ostream& err) {
    // Equal emptiness means that both were given or neither; exactly one passes.
    if (options.topic.empty() == options.user.empty()) {
        err << "give either --topic or --user\n";
        return 2;
    }
    PushContent content;
    if (!options.title.empty()) content.title = options.title;
    if (!options.body.empty()) content.body = options.body;
    for (const auto& pair : options.data) {
        // Splits at the first '=', so "a=b=c" gives key a with value b=c and "a=" gives an empty
        // value; a repeated key keeps its last value.
        const auto equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) {
            err << "--data takes KEY=VALUE, not " << pair << "\n";
            return 2;
        }
        content.data[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    if (!content.title && !content.body && content.data.empty()) {
        err << "the message is empty: give --title, --body or --data\n";
        return 2;
    }
    const PushTarget target = options.topic.empty()
                                  ? PushTarget{PushTarget::Kind::User, options.user}
                                  : PushTarget{PushTarget::Kind::Topic, options.topic};
    PushStore store(db, systemWallClock());
    auto ids = store.send(target, content);
    if (!ids) {
        err << ids.error() << "\n";
        return 1;
    }
    if (ids->empty()) {
        err << "no device is registered for " << options.user << "\n";
        return 1;
    }
    for (const auto id : *ids) out << "sent message " << id << "\n";
    return 0;
}

}  // namespace server::backend
