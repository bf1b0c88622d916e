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
    context_.replies.reply(id, "_ping_pong", Json::object());
}

void AccountService::signIn(ConnectionId id, Session& session, const Account& account,
                            std::string token, const std::string& command) {
    if (session.userId != 0 && session.userId != account.id) signOut(session);
    sessions_.signIn(id, session, account.id, std::move(token));

    Json j = userJson(account, "");
    j["status"] = true;
    j["message"] = command == "_register" ? "Registration successful." : "Login successful.";
    j["SESSION_ID"] = session.sessionId;
    context_.replies.reply(id, command, j);
    context_.replies.reply(id, "PROFILE_EVENT", userJson(account, session.token));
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
        context_.replies.refuse(id, "_login_error", "Unknown lobby.");
        return;
    }
    if (password.empty()) {
        auto account = context_.accounts.loginByToken(userName);
        if (!account) {
            context_.replies.refuse(id, "_login_error", account.error());
            return;
        }
        signIn(id, session, *account, userName, "_login");
        return;
    }
    auto record = context_.accounts.passwordRecord(trimmed(userName));
    runOffThread([this, id, record, password]() -> std::function<void()> {
        const bool verified = verifyPassword(password, record.hash);
        return [this, id, record, verified] {
            Session* session = sessions_.find(id);
            if (!session) return;  // the client left meanwhile
            auto account = context_.accounts.finishLogin(record, verified);
            if (!account) {
                context_.replies.refuse(id, "_login_error", account.error());
                return;
            }
            signIn(id, *session, *account, context_.accounts.issueToken(account->id), "_login");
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
    auto checked = context_.accounts.checkNew(input);
    if (!checked) {
        context_.replies.refuse(id, "_register_error", checked.error());
        return;
    }
    const int iterations = context_.accounts.passwordIterations();
    runOffThread([this, id, checked = *checked, iterations]() -> std::function<void()> {
        std::string hash = hashPassword(checked.password, iterations);
        return [this, id, checked, hash] {
            Session* session = sessions_.find(id);
            if (!session) return;
            auto account = context_.accounts.insertNew(checked, hash);
            if (!account) {
                context_.replies.refuse(id, "_register_error", account.error());
                return;
            }
            if (startChips_ > 0)
                (void)context_.ledger.change(account->id, Wallet::Chips, startChips_,
                                             "welcome chips", "");
            auto fresh = context_.accounts.byId(account->id);
            signIn(id, *session, fresh ? *fresh : *account,
                   context_.accounts.issueToken(account->id), "_register");
        };
    });
}

void AccountService::onLogout(ConnectionId id, Session& session, Params&) {
    if (session.userId != 0) {
        context_.accounts.revokeToken(session.token);
        signOut(session);
    }
    Json j = status(true, "You have been logged out.");
    j["reason"] = "";
    context_.replies.reply(id, "_logout", j);
}

void AccountService::onProfileUpdate(ConnectionId id, Session& session, Params& p) {
    const std::string name = p.text("fullName");
    const std::string image = p.text("IMAGE");
    if (p.broken()) return;
    auto done = context_.accounts.updateProfile(session.userId, name, image);
    context_.replies.reply(
        id, "ProfileUpdateRequest",
        status(done.ok(), done ? "Profile updated successfully." : done.error()));
    if (done) sessions_.sendProfile(session.userId);
}

void AccountService::onPasswordChange(ConnectionId id, Session& session, Params& p) {
    const std::string oldPassword = p.text("old_password");
    const std::string newPassword = p.text("new_password");
    if (p.broken()) return;
    if (auto st = AccountStore::checkNewPassword(newPassword); !st) {
        context_.replies.refuse(id, "PasswordChangeRequest", st.error());
        return;
    }
    const std::int64_t user = session.userId;
    const std::string stored = context_.accounts.passwordHashOf(user);
    const int iterations = context_.accounts.passwordIterations();
    runOffThread([=, this]() -> std::function<void()> {
        const bool verified = verifyPassword(oldPassword, stored);
        std::string hash = verified ? hashPassword(newPassword, iterations) : std::string();
        return [this, id, user, verified, hash] {
            Session* session = sessions_.find(id);
            if (!session || session->userId != user) return;
            if (!verified) {
                context_.replies.refuse(id, "PasswordChangeRequest",
                                        "The old password is not correct.");
                return;
            }
            if (auto st = context_.accounts.setPasswordHash(user, hash); !st) {
                context_.replies.refuse(id, "PasswordChangeRequest", st.error());
                return;
            }
            context_.accounts.revokeOtherTokens(user, session->token);
            context_.replies.reply(id, "PasswordChangeRequest",
                                   status(true, "Password changed successfully."));
        };
    });
}

}  // namespace server::game
