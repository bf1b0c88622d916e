/*
 * Finds the route of a request's command and runs its handler, with the sign-in check before it
 * and the parameter check after it.
 */
#include "server/game/CommandRouter.h"

#include "platform/core/Log.h"

namespace server::game {

void CommandRouter::add(const std::string& command, Access access, Handler handler) {
    // Adding a command again replaces its route.
    routes_[command] = Route{std::move(handler), access};
}

void CommandRouter::dispatch(ConnectionId id, Session& session, const Request& request) {
    const auto route = routes_.find(request.command);
    if (route == routes_.end()) {
        platform::Log::warning("game server: unknown command, closing the connection");
        outbox_.drop(id);
        return;
    }
    if (route->second.access == Access::SignedIn && session.userId == 0) {
        Replies(outbox_).refuse(id, request.command, "Please login first.");
        return;
    }
    Params params(request.param);
    route->second.handler(id, session, params);
    // Known only now, since parameters are checked as the handler reads them. A handler must
    // therefore look at `broken()` itself before it changes anything.
    if (params.broken()) {
        platform::Log::warning("game server: wrong parameter type in " + request.command);
        outbox_.drop(id);
    }
}

}  // namespace server::game
