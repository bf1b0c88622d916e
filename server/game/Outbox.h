#pragma once
// The ways out of the game server's services. `ConnectionOutbox` reaches one
// connection (the game server implements it over its sockets); `Replies`
// answers a request in the protocol's two forms; `UserOutbox` reaches a
// signed-in person by user id, on whichever connection they use now. Not
// thread-safe: the I/O thread uses them.

#include <cstdint>
#include <string>
#include <vector>

#include "server/game/Connection.h"
#include "server/game/UserMessages.h"
#include "server/game/Wire.h"

namespace server::game {

class ConnectionOutbox {
  public:
    virtual ~ConnectionOutbox() = default;
    virtual void send(ConnectionId id, const std::string& command, const Json& param) = 0;
    // The same message to several connections, encoded once.
    virtual void sendToMany(const std::vector<ConnectionId>& ids, const std::string& command,
                            const Json& param) = 0;
    // Closes the connection of a client that broke the protocol.
    virtual void drop(ConnectionId id) = 0;
    // The connection's user has signed in (it may send larger frames and
    // stay quiet), or out again.
    virtual void signedIn(ConnectionId id) = 0;
    virtual void signedOut(ConnectionId id) = 0;
};

// {"status": ok, "message": message}: the start of most answers.
Json status(bool ok, const std::string& message);

class Replies {
  public:
    explicit Replies(ConnectionOutbox& outbox) : outbox_(outbox) {}
    // An answer with fields of its own.
    void reply(ConnectionId id, const std::string& command, const Json& param) const {
        outbox_.send(id, command, param);
    }
    // The command with `status` false and the reason as its `message`.
    void refuse(ConnectionId id, const std::string& command, const std::string& message) const {
        outbox_.send(id, command, status(false, message));
    }

  private:
    ConnectionOutbox& outbox_;
};

class UserOutbox : public UserMessages {
  public:
    // A fresh "PROFILE_EVENT": the user's record and balances as stored now.
    virtual void sendProfile(std::int64_t userId) = 0;
    virtual bool isOnline(std::int64_t userId) const = 0;
};

}  // namespace server::game
