/*
 * Keeps two maps in step: one from connection to session, and one from signed-in user to that
 * user's live connection. `signIn` updates both, `signOut` and `close` undo that, and the sending
 * methods use the user map to find the connection a message goes to. When a user moves to a new
 * connection, the old session is cleared but stays in the first map until `close`.
 */
#include "server/game/Sessions.h"

#include "server/common/SecureRandom.h"

namespace server::game {

namespace {

// Signed out, still connected from where it was.
void clearSignIn(Session& session) {
    // The address belongs to the connection and not to the login, so it has to survive the reset.
    std::string address = std::move(session.address);
    session = Session{};
    session.address = std::move(address);
}

}  // namespace

Session* Sessions::find(ConnectionId id) {
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : &it->second;
}

std::int64_t Sessions::close(ConnectionId id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return 0;
    const std::int64_t user = it->second.userId;
    sessions_.erase(it);
    if (user == 0) return 0;
    auto on = online_.find(user);
    // Only closing the user's live connection takes the user offline; the 0 tells the caller that
    // nobody went offline.
    if (on == online_.end() || on->second != id) return 0;
    online_.erase(on);
    return user;
}

void Sessions::signIn(ConnectionId id, Session& session, std::int64_t userId, std::string token) {
    auto other = online_.find(userId);
    // A repeated sign-in on the same connection skips the takeover, otherwise the client would be
    // told to log out by its own login.
    if (other != online_.end() && other->second != id) {
        Json j = status(true,
                        "You have been logged out because your account was opened on "
                        "another device.");
        j["reason"] = "";
        outbox_.send(other->second, "_logout", j);
        outbox_.signedOut(other->second);
        if (Session* old = find(other->second)) clearSignIn(*old);
    }
    session.userId = userId;
    session.token = std::move(token);
    session.sessionId = randomHex(16);
    online_[userId] = id;
    outbox_.signedIn(id);
}

bool Sessions::signOut(Session& session) {
    if (session.userId == 0) return false;
    // A signed-in session is its user's live connection (a newer sign-in
    // elsewhere has cleared it).
    const auto on = online_.find(session.userId);
    const bool wasOnline = on != online_.end();
    if (wasOnline) {
        outbox_.signedOut(on->second);
        online_.erase(on);
    }
    // This sets the user id back to 0, so signing out the same session again returns false at the
    // top.
    clearSignIn(session);
    return wasOnline;
}

// The pointer leads into the stored session and holds this login's token only until that session
// is cleared or closed, so use it at once and do not keep it.
const std::string* Sessions::tokenOf(std::int64_t userId) {
    auto on = online_.find(userId);
    if (on == online_.end()) return nullptr;
    const Session* session = find(on->second);
    return session ? &session->token : nullptr;
}

bool Sessions::endSession(std::int64_t userId, const std::string& message) {
    auto on = online_.find(userId);
    if (on == online_.end()) return false;
    Json j = status(true, message);
    j["reason"] = "";
    // The message has to go out first, because `signOut` erases the entry `on` points to.
    outbox_.send(on->second, "_logout", j);
    Session* session = find(on->second);
    return session && signOut(*session);
}

void Sessions::sendToUser(std::int64_t userId, const std::string& command, const Json& param) {
    auto on = online_.find(userId);
    if (on != online_.end()) outbox_.send(on->second, command, param);
}

void Sessions::sendToUsers(const std::vector<std::int64_t>& userIds, const std::string& command,
                           const Json& param) {
    std::vector<ConnectionId> ids;
    ids.reserve(userIds.size());
    for (auto user : userIds) {
        auto on = online_.find(user);
        if (on != online_.end()) ids.push_back(on->second);
    }
    // Users who are offline were left out above, and with nobody online there is no send at all.
    if (!ids.empty()) outbox_.sendToMany(ids, command, param);
}

void Sessions::sendProfile(std::int64_t userId) {
    auto on = online_.find(userId);
    if (on == online_.end()) return;
    const Session* session = find(on->second);
    auto account = accounts_.byId(userId);
    if (!session || !account) return;
    outbox_.send(on->second, "PROFILE_EVENT", userJson(*account, session->token));
}

}  // namespace server::game
