/*
 * Turns an outside identity into a local account. signIn looks the provider and subject up in
 * social_logins; a hit loads the linked account, turns away a blocked one and passes the rest
 * through restoreOnLogin. A miss goes to create, which writes the user row, the link and the start
 * chips in one transaction. Database failures reach the player as one fixed message, without the
 * cause.
 */
#include "server/common/SocialAccounts.h"

#include <cctype>

#include "server/common/Ledger.h"
#include "server/common/Utf8.h"

namespace server {

namespace {

constexpr const char* kFailed = "Sign-in failed. Please try again.";

// The cast to unsigned char is needed because std::tolower is undefined for a negative char, which
// a byte above 127 can be.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

platform::Result<Account> SocialAccounts::signIn(const SocialIdentity& identity,
                                                 const SocialSignUp& signUp) {
    // Provider and subject together are the lookup key, so neither may be empty.
    if (identity.provider.empty() || identity.subject.empty() || identity.subject.size() > 255)
        return platform::Error{kFailed};
    auto st = db_.prepare("SELECT user_id FROM social_logins WHERE provider = ? AND subject = ?");
    if (!st) return platform::Error{kFailed};
    st->bind(1, identity.provider).bind(2, identity.subject);
    if (st->step() != Statement::Step::Row) {
        // The lookup is ended before create opens its transaction on the same connection.
        st->reset();
        return create(identity, signUp);
    }
    // The id is copied out first, since the row can't be read after reset.
    const std::int64_t userId = st->int64(0);
    st->reset();
    auto account = accounts_.byId(userId);
    if (!account) return platform::Error{kFailed};
    // Tested before restoreOnLogin, so a blocked account is not restored by signing in.
    if (account->blocked) return platform::Error{"This account is blocked."};
    if (auto restored = accounts_.restoreOnLogin(*account); !restored)
        return platform::Error{restored.error()};
    return *account;
}

platform::Result<Account> SocialAccounts::create(const SocialIdentity& identity,
                                                 const SocialSignUp& signUp) {
    // Cut before the check below, so the name that is looked up is the very text that gets stored.
    const std::string email = utf8Prefix(identity.email, 100);
    const bool emailFree = identity.emailVerified && !email.empty() && !accounts_.byUserName(email);
    // Provider GOOGLE with subject 123 gives "google:123". The e-mail is stored in its own column
    // either way, but email_verify is 1 only when it also became the user name.
    const std::string userName =
        emailFree ? email : lower(identity.provider) + ":" + identity.subject;
    std::string fullName = utf8Prefix(identity.fullName, 50);
    if (fullName.empty()) fullName = "Player";

    // The three writes below belong together: every failure returns before the commit, so no
    // account is committed without its link or its start chips.
    Transaction tx(db_);
    auto insert = db_.prepare(
        "INSERT INTO users (user_name, email, email_verify, full_name, image, device_id, "
        "reffer_id, agent_id, created_at) VALUES (?,?,?,?,'default-user',?,?,?,?)");
    if (!tx.ok() || !insert) return platform::Error{kFailed};
    insert->bind(1, userName).bind(2, email).bind(3, emailFree ? 1 : 0).bind(4, fullName);
    insert->bind(5, utf8Prefix(signUp.deviceId, 100)).bind(6, utf8Prefix(signUp.refferId, 50));
    insert->bind(7, utf8Prefix(signUp.agentId, 50)).bind(8, clock_());
    if (!insert->run()) return platform::Error{kFailed};
    // Read before the link is inserted, because that insert may change the last id.
    const std::int64_t userId = db_.lastInsertId();
    auto link = db_.prepare(
        "INSERT INTO social_logins (provider, subject, user_id, created_at) VALUES (?,?,?,?)");
    if (!link) return platform::Error{kFailed};
    link->bind(1, identity.provider).bind(2, identity.subject).bind(3, userId).bind(4, clock_());
    if (!link->run()) return platform::Error{kFailed};
    // With no start chips configured the ledger gets no row at all.
    if (startChips_ > 0 &&
        !Ledger(db_, clock_).change(userId, Wallet::Chips, startChips_, "welcome chips", ""))
        return platform::Error{kFailed};
    if (!tx.commit()) return platform::Error{kFailed};
    // Read back so that the caller also gets the columns the insert left to their defaults.
    auto account = accounts_.byId(userId);
    if (!account) return platform::Error{kFailed};
    return *account;
}

}  // namespace server
