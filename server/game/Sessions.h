#pragma once
// Who is connected, and as whom: a session per open connection (signed out
// until a login), and each signed-in user's one live connection. A second
// sign-in of the same user takes over: the older connection is told
// "_logout" and signed out. It is the lobby's `UserOutbox`: messages to a
// user go to the live connection, or nowhere. Not thread-safe: the I/O
// thread owns it.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "server/common/AccountStore.h"
#include "server/game/Outbox.h"

namespace server::game {

struct Session {
    std::int64_t userId = 0;  // 0: not signed in
    std::string token;
    std::string sessionId;
    std::string address;  // where the connection comes from, as the limits count it
};

class Sessions final : public UserOutbox {
  public:
    Sessions(ConnectionOutbox& outbox, AccountStore& accounts)
        : outbox_(outbox), accounts_(accounts) {}

    void open(ConnectionId id, std::string address = {}) {
        Session session;
        session.address = std::move(address);
        sessions_[id] = std::move(session);
    }
    Session* find(ConnectionId id);
    // Ends the connection's session; the user it was the live connection
    // of, or 0.
    std::int64_t close(ConnectionId id);

    // Makes `id` the live connection of `userId` with a new session id.
    void signIn(ConnectionId id, Session& session, std::int64_t userId, std::string token);
    // Clears a signed-in session; true when its user was online and is not
    // any more.
    bool signOut(Session& session);
    // The token of `userId`'s live session, or null when offline.
    const std::string* tokenOf(std::int64_t userId);
    // Tells `userId`'s live connection "_logout" with `message` and signs
    // it out; true when the user was online.
    bool endSession(std::int64_t userId, const std::string& message);

    // UserOutbox
    void sendToUser(std::int64_t userId, const std::string& command, const Json& param) override;
    void sendToUsers(const std::vector<std::int64_t>& userIds, const std::string& command,
                     const Json& param) override;
    void sendProfile(std::int64_t userId) override;
    bool isOnline(std::int64_t userId) const override { return online_.count(userId) > 0; }

  private:
    ConnectionOutbox& outbox_;
    AccountStore& accounts_;
    std::unordered_map<ConnectionId, Session> sessions_;
    std::unordered_map<std::int64_t, ConnectionId> online_;
};

}  // namespace server::game
