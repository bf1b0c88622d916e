#include "server/game/AccountService.h"

#include "server/common/PasswordHash.h"

namespace server::game {

void AccountService::runOffThread(std::function<std::function<void()>()> work) {
    if (offload_) {
        offload_(std::move(work));
    } else {
        work()();
    }
}

void AccountService::onPing(ConnectionId id, Session&, Params&) {
    replies_.reply(id, "_ping_pong", Json::object());
}

void AccountService::signIn(ConnectionId id, Session& session, const Account& account,
                            std::string token, const std::string& command) {
    if (session.userId != 0 && session.userId != account.id) signOut(session);
    sessions_.signIn(id, session, account.id, std::move(token));

    Json j = userJson(account, "");
    j["status"] = true;
    j["message"] = command == "_register" ? "Registration successful." : "Login successful.";
    j["SESSION_ID"] = session.sessionId;
    replies_.reply(id, command, j);
    replies_.reply(id, "PROFILE_EVENT", userJson(account, session.token));
    followUp_.signedIn(id, account);
}

void AccountService::signOut(Session& session) {
    const std::int64_t user = session.userId;
    if (sessions_.signOut(session)) followUp_.signedOut(user);
}

void AccountService::onLogin(ConnectionId id, Session& session, Params& p) {
    const std::string lobby = p.text("LOBBY_NAME");
    const std::string userName = p.text("USERNAME");
    const std::string password = p.text("PASSWORD");
    if (p.broken()) return;
    if (!lobby.empty() && lobby != "LUDO_LOBBY") {
        replies_.refuse(id, "_login_error", "Unknown lobby.");
        return;
    }
    if (password.empty()) {
        auto account = accounts_.loginByToken(userName);
        if (!account) {
            replies_.refuse(id, "_login_error", account.error());
            return;
        }
        signIn(id, session, *account, userName, "_login");
        return;
    }
    auto record = accounts_.passwordRecord(trimmed(userName));
    runOffThread([this, id, record, password]() -> std::function<void()> {
        const bool verified = verifyPassword(password, record.hash);
        return [this, id, record, verified] {
            Session* session = sessions_.find(id);
            if (!session) return;  // the client left meanwhile
            auto account = accounts_.finishLogin(record, verified);
            if (!account) {
                replies_.refuse(id, "_login_error", account.error());
                return;
            }
            signIn(id, *session, *account, accounts_.issueToken(account->id), "_login");
        };
    });
}

void AccountService::onRegister(ConnectionId id, Session&, Params& p) {
    NewAccount input;
    input.email = p.text("email");
    const std::string userName = p.text("USERNAME");
    if (input.email.empty()) input.email = userName;
    input.password = p.text("PASSWORD");
    input.fullName = p.text("fullName");
    input.deviceId = p.text("deviceId");
    input.refferId = p.text("refferId");
    input.agentId = p.text("agentId");
    if (p.broken()) return;
    auto checked = accounts_.checkNew(input);
    if (!checked) {
        replies_.refuse(id, "_register_error", checked.error());
        return;
    }
    const int iterations = accounts_.passwordIterations();
    runOffThread([this, id, checked = *checked, iterations]() -> std::function<void()> {
        std::string hash = hashPassword(checked.password, iterations);
        return [this, id, checked, hash] {
            Session* session = sessions_.find(id);
            if (!session) return;
            auto account = accounts_.insertNew(checked, hash);
            if (!account) {
                replies_.refuse(id, "_register_error", account.error());
                return;
            }
            if (startChips_ > 0)
                (void)ledger_.change(account->id, Wallet::Chips, startChips_, "welcome chips", "");
            auto fresh = accounts_.byId(account->id);
            signIn(id, *session, fresh ? *fresh : *account, accounts_.issueToken(account->id),
                   "_register");
        };
    });
}

void AccountService::onLogout(ConnectionId id, Session& session, Params&) {
    if (session.userId != 0) {
        accounts_.revokeToken(session.token);
        signOut(session);
    }
    Json j = status(true, "You have been logged out.");
    j["reason"] = "";
    replies_.reply(id, "_logout", j);
}

void AccountService::onProfileUpdate(ConnectionId id, Session& session, Params& p) {
    const std::string name = p.text("fullName");
    const std::string image = p.text("IMAGE");
    if (p.broken()) return;
    auto done = accounts_.updateProfile(session.userId, name, image);
    replies_.reply(id, "ProfileUpdateRequest",
                   status(done.ok(), done ? "Profile updated successfully." : done.error()));
    if (done) sessions_.sendProfile(session.userId);
}

void AccountService::onPasswordChange(ConnectionId id, Session& session, Params& p) {
    const std::string oldPassword = p.text("old_password");
    const std::string newPassword = p.text("new_password");
    if (p.broken()) return;
    if (auto st = AccountStore::checkNewPassword(newPassword); !st) {
        replies_.refuse(id, "PasswordChangeRequest", st.error());
        return;
    }
    const std::int64_t user = session.userId;
    const std::string stored = accounts_.passwordHashOf(user);
    const int iterations = accounts_.passwordIterations();
    runOffThread([=, this]() -> std::function<void()> {
        const bool verified = verifyPassword(oldPassword, stored);
        std::string hash = verified ? hashPassword(newPassword, iterations) : std::string();
        return [this, id, user, verified, hash] {
            Session* session = sessions_.find(id);
            if (!session || session->userId != user) return;
            if (!verified) {
                replies_.refuse(id, "PasswordChangeRequest", "The old password is not correct.");
                return;
            }
            if (auto st = accounts_.setPasswordHash(user, hash); !st) {
                replies_.refuse(id, "PasswordChangeRequest", st.error());
                return;
            }
            accounts_.revokeOtherTokens(user, session->token);
            replies_.reply(id, "PasswordChangeRequest",
                           status(true, "Password changed successfully."));
        };
    });
}

}  // namespace server::game
