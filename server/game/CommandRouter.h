#pragma once
// The game server's table of commands: for each, its handler and whether
// it needs a signed-in user. `dispatch` applies what every command shares:
// an unknown command, or a parameter of the wrong JSON type, drops the
// sender's connection and nothing else; a command that needs a login is
// refused before one with "Please login first." under its own name. The
// request rate is limited per connection, below the router (see
// `Connection`). Not thread-safe: the I/O thread owns it.

#include <functional>
#include <map>
#include <string>

#include "server/game/Envelope.h"
#include "server/game/Outbox.h"
#include "server/game/Params.h"
#include "server/game/Sessions.h"

namespace server::game {

enum class Access { Anyone, SignedIn };

class CommandRouter {
  public:
    using Handler = std::function<void(ConnectionId, Session&, Params&)>;

    explicit CommandRouter(ConnectionOutbox& outbox) : outbox_(outbox) {}

    void add(const std::string& command, Access access, Handler handler);
    void dispatch(ConnectionId id, Session& session, const Request& request);

    // A handler that calls `method` of `service`.
    template <class Service>
    static Handler to(Service& service, void (Service::*method)(ConnectionId, Session&, Params&)) {
        return [&service, method](ConnectionId id, Session& session, Params& params) {
            (service.*method)(id, session, params);
        };
    }

  private:
    struct Route {
        Handler handler;
        Access access;
    };

    ConnectionOutbox& outbox_;
    std::map<std::string, Route, std::less<>> routes_;
};

}  // namespace server::game
