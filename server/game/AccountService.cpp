/*
 * Answers the account commands of a connection, with the slow password work kept apart from the
 * rest. Log-in by password and sign-up have three stages: checks and attempt counting, hashing in
 * the function given to runOffThread(), and a continuation that looks the connection up again,
 * uses the account store and calls signIn(). Sessions, stores and replies are touched in the first
 * and last stage, while the middle one works on copies. signIn() and signOut() are the shared ends
 * of these paths and tell followUp_ about the change.
 */
#include "server/game/AccountService.h"

#include <algorithm>

#include "server/common/PasswordHash.h"

namespace server::game {

// Without an offload both calls happen here: the first does the work, the second runs the
// continuation it returned, so the command is finished before this method returns.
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
    // When the connection changes accounts, the earlier user goes through signOut() first, so that
    // followUp_ can hear of it. A repeated log-in by the same user skips this.
    if (session.userId != 0 && session.userId != account.id) signOut(session);
    sessions_.signIn(id, session, account.id, std::move(token));
    guard_.signedIn(account.id, session.address);

    // The reply to the command is built with an empty token; the PROFILE_EVENT after it is built
    // with the session's token.
    Json j = userJson(account, "");
    j["status"] = true;
    j["message"] = command == "_register" ? "Registration successful." : "Login successful.";
    j["SESSION_ID"] = session.sessionId;
    context_.replies.reply(id, command, j);
    context_.replies.reply(id, "PROFILE_EVENT", userJson(account, session.token));
    followUp_.signedIn(id, account);
}

void AccountService::signOut(Session& session) {
    // Kept before the call, which gets the session by reference and may change its user.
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
    // Without a password, USERNAME is taken as a log-in token. It is used as sent, untrimmed, and
    // stays the session's token.
    if (password.empty()) {
        auto account = context_.accounts.loginByToken(userName);
        if (!account) {
            context_.replies.refuse(id, "_login_error", account.error());
            return;
        }
        signIn(id, session, *account, userName, "_login");
        return;
    }
    const std::string name = trimmed(userName);
    auto record = context_.accounts.passwordRecord(name);
    if (const Millis wait = guard_.passwordWait(name, record.id, session.address);
        wait.count() > 0) {
        context_.replies.refuse(
            id, "_login_error",
            "Too many failed logins. Please try again in " + waitText(wait) + ".");
        return;
    }
    // Counted before the check runs, so that further tries sent while it is running already meet
    // the count. The continuation may give it back.
    const auto attempt = guard_.beginPasswordTry(name, record.id, session.address);
    // Captures the connection's id instead of the session, which may be gone when the continuation
    // runs.
    runOffThread([this, id, record, password, attempt]() -> std::function<void()> {
        const bool verified = verifyPassword(password, record.hash);
        return [this, id, record, verified, attempt] {
            // A wrong password counts; a right one, or a database that failed
            // before anyone could tell, does not.
            if ((verified && record.usable) || record.unreadable) guard_.refund(attempt);
            // Looked up after the refund, so that a refund that is due is made even when the
            // client has left.
            Session* session = sessions_.find(id);
            if (!session) return;  // the client left meanwhile
            auto account = context_.accounts.finishLogin(record, verified);
            if (!account) {
                context_.replies.refuse(id, "_login_error", account.error());
                return;
            }
            // Issued only once finishLogin() has accepted the account, so a failed log-in creates
            // no token.
            auto token = context_.accounts.issueToken(account->id);
            if (!token) {
                context_.replies.refuse(id, "_login_error", token.error());
                return;
            }
            signIn(id, *session, *account, std::move(*token), "_login");
        };
    });
}

void AccountService::onRegister(ConnectionId id, Session& session, Params& p) {
    NewAccount input;
    input.email = p.text("email");
    const std::string userName = p.text("USERNAME");
    // A sign-up without an email uses USERNAME in its place.
    if (input.email.empty()) input.email = userName;
    input.password = p.text("PASSWORD");
    input.fullName = p.text("fullName");
    input.deviceId = p.text("deviceId");
    input.refferId = p.text("refferId");
    input.agentId = p.text("agentId");
    if (p.broken()) return;
    // Runs before the sign-up is counted and hashed, so a refused form uses up none of the
    // address's allowance.
    auto checked = context_.accounts.checkNew(input);
    if (!checked) {
        context_.replies.refuse(id, "_register_error", checked.error());
        return;
    }
    if (const Millis wait = guard_.signUpWait(session.address); wait.count() > 0) {
        context_.replies.refuse(
            id, "_register_error",
            "Too many new accounts from your network. Please try again in " + waitText(wait) + ".");
        return;
    }
    guard_.countSignUp(session.address);
    // Read here so that the function run off the thread does not touch the account store.
    const int iterations = context_.accounts.passwordIterations();
    runOffThread([this, id, checked = *checked, iterations]() -> std::function<void()> {
        std::string hash = hashPassword(checked.password, iterations);
        return [this, id, checked, hash] {
            Session* session = sessions_.find(id);
            if (!session) return;
            // Reached only if the connection is still there: a client that left during the hashing
            // gets no account.
            auto created = createAccount(checked, hash);
            if (!created) {
                context_.replies.refuse(id, "_register_error", created.error());
                return;
            }
            signIn(id, *session, created->account, std::move(created->token), "_register");
        };
    });
}

platform::Result<AccountService::NewSignIn> AccountService::createAccount(const NewAccount& checked,
                                                                          const std::string& hash) {
    // The account, its welcome chips and its first token are one change: a
    // failure leaves no account behind that a second try would find taken.
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{kStorageUnavailable};
    auto account = context_.accounts.insertNew(checked, hash);
    if (!account) return platform::Error{account.error()};
    // With startChips at 0 no ledger row is written. A ledger failure returns before the commit.
    if (rules_.startChips > 0 &&
        !context_.ledger.change(account->id, Wallet::Chips, rules_.startChips, "welcome chips", ""))
        return platform::Error{kStorageUnavailable};
    auto token = context_.accounts.issueToken(account->id);
    if (!token) return platform::Error{token.error()};
    // Read again inside the transaction, because the record from insertNew() is older than the
    // welcome chips.
    auto fresh = context_.accounts.byId(account->id);
    if (!fresh || !tx.commit()) return platform::Error{kStorageUnavailable};
    return NewSignIn{std::move(*fresh), std::move(*token)};
}

void AccountService::onLogout(ConnectionId id, Session& session, Params&) {
    if (session.userId != 0) {
        // Revoked first, while the session still holds its token. The reply below goes out even
        // when nobody was signed in.
        context_.accounts.revokeToken(session.token);
        signOut(session);
    }
    Json j = status(true, "You have been logged out.");
    j["reason"] = "";
    context_.replies.reply(id, "_logout", j);
}

void AccountService::onProfileUpdate(ConnectionId id, Session& session, Params& p) {
    const std::string name = p.text("fullName");
    const std::string image = trimmed(p.text("IMAGE"));
    if (p.broken()) return;
    // An empty image skips this check and goes to updateProfile() as it is.
    if (!image.empty() &&
        std::find(rules_.avatars.begin(), rules_.avatars.end(), image) == rules_.avatars.end()) {
        // Only the picture it has already: a text of the player's own choice
        // would be shown (or fetched) on everyone else's screen.
        auto account = context_.accounts.byId(session.userId);
        if (!account || account->image != image) {
            context_.replies.refuse(id, "ProfileUpdateRequest", "This picture cannot be used.");
            return;
        }
    }
    auto done = context_.accounts.updateProfile(session.userId, name, image);
    context_.replies.reply(
        id, "ProfileUpdateRequest",
        status(done.ok(), done ? "Profile updated successfully." : done.error()));
    // Sent after the reply, and only when the update succeeded.
    if (done) sessions_.sendProfile(session.userId);
}

void AccountService::onPasswordChange(ConnectionId id, Session& session, Params& p) {
    const std::string oldPassword = p.text("old_password");
    const std::string newPassword = p.text("new_password");
    if (p.broken()) return;
    // Tested before the old password is checked, so an unusable new one costs no hashing.
    if (auto st = AccountStore::checkNewPassword(newPassword); !st) {
        context_.replies.refuse(id, "PasswordChangeRequest", st.error());
        return;
    }
    const std::int64_t user = session.userId;
    const std::string stored = context_.accounts.passwordHashOf(user);
    const int iterations = context_.accounts.passwordIterations();
    runOffThread([=, this]() -> std::function<void()> {
        const bool verified = verifyPassword(oldPassword, stored);
        // Hashed only after the old password matched. The empty text is never stored, since the
        // continuation stops when `verified` is false.
        std::string hash = verified ? hashPassword(newPassword, iterations) : std::string();
        return [this, id, user, verified, hash] {
            Session* session = sessions_.find(id);
            // The connection may have signed in as someone else during the hashing. The result
            // belongs to the earlier user, so it is dropped without a reply.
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
            // Ends the user's other tokens, while the one of this connection keeps working.
            context_.accounts.revokeOtherTokens(user, session->token);
            context_.replies.reply(id, "PasswordChangeRequest",
                                   status(true, "Password changed successfully."));
        };
    });
}

}  // namespace server::game
