/*
 * Ends accounts in two stages that share only the database row: `deleteAccount` stamps
 * `deleted_at` and revokes the tokens, and a later `anonymiseExpired` wipes the rows whose stamp
 * is old enough. Each account is wiped in a transaction of its own, so one failure leaves the
 * others done. The `anonymised` flag set at the end keeps a finished account from being picked
 * again.
 */
#include "server/common/AccountLifecycle.h"

#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "server/common/MessageOutbox.h"
#include "server/common/WithdrawalStore.h"

namespace server {

namespace {

// Removes every file of `folder` whose name starts with "<userId>-".
void removeFilesOf(std::int64_t userId, const std::filesystem::path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    // The dash ends the number: for user 12 the prefix "12-" matches "12-a.png" but not
    // "123-a.png".
    const std::string prefix = std::to_string(userId) + "-";
    // With the error code a missing folder gives an empty iteration instead of an exception.
    for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
        if (file.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove(file.path(), ec);
    }
}

}  // namespace

// The stamp and the revoking are committed together. `deleted_at IS NULL` keeps the first stamp
// when the call is repeated, so the restore window does not start again; bots and staff are never
// stamped.
platform::Status AccountLifecycle::deleteAccount(std::int64_t userId) {
    Transaction tx(db_);
    auto st = db_.prepare(
        "UPDATE users SET deleted_at = ? WHERE id = ? AND deleted_at IS NULL AND bot = 0 "
        "AND staff = 0");
    if (!tx.ok() || !st) return platform::Error{"The account could not be deleted."};
    st->bind(1, clock_()).bind(2, userId);
    if (!st->run()) return platform::Error{"The account could not be deleted."};
    accounts_.revokeAllTokens(userId);
    if (!tx.commit()) return platform::Error{"The account could not be deleted."};
    return platform::success();
}

platform::Result<int> AccountLifecycle::anonymiseExpired(const PersonalFiles& files) {
    auto st = db_.prepare(
        "SELECT id FROM users WHERE deleted_at IS NOT NULL AND deleted_at < ? AND anonymised = 0");
    if (!st) return platform::Error{st.error()};
    // Same limit as `restoreOnLogin`: an account deleted exactly the window ago can still be
    // restored and is not yet due.
    st->bind(1, clock_() - kRestoreWindowMs);
    // The ids are gathered first so that the select is finished before `anonymise` opens
    // transactions and changes the same table.
    std::vector<std::int64_t> due;
    while (st->step() == Statement::Step::Row) due.push_back(st->int64(0));
    st->reset();
    int done = 0;
    // An account that fails or has to wait keeps `anonymised = 0`, so a later call tries it again.
    for (const std::int64_t id : due) {
        auto anonymised = anonymise(id, files);
        if (!anonymised) {
            platform::Log::error("account " + std::to_string(id) + ": " + anonymised.error());
        } else if (!*anonymised) {
            platform::Log::info("account " + std::to_string(id) +
                                ": anonymised once its withdrawal under review is settled");
        } else {
            ++done;
        }
    }
    return done;
}

platform::Result<bool> AccountLifecycle::anonymise(std::int64_t userId,
                                                   const PersonalFiles& files) {
    // Read before the wipe, since the old user name, e-mail and number are still needed after the
    // row has lost them.
    const auto account = accounts_.byId(userId);
    if (!account) return platform::Error{"not found"};
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"cannot start a transaction"};
    // Under the transaction's write lock, so no reviewer takes a request on
    // between this look and the cancelling.
    WithdrawalStore withdrawals(db_, clock_);
    if (withdrawals.underReview(userId)) return false;
    // Works on the same connection inside this transaction, so the returned money and the wipe are
    // committed together or not at all.
    if (auto cancelled = withdrawals.cancelPending(userId, kDeletedAccountRemark); !cancelled)
        return platform::Error{cancelled.error()};
    // ?1 is the user id and ?2 the old user name. User names are unique, so each wiped row needs
    // its own: user 42 becomes "deleted-42".
    const char* steps[] = {
        "DELETE FROM push_tokens WHERE user_name = ?2",
        "DELETE FROM social_logins WHERE user_id = ?1",
        "DELETE FROM otp_codes WHERE user_id = ?1",
        "DELETE FROM tokens WHERE user_id = ?1",
        "DELETE FROM support_messages WHERE user_id = ?1",
        "DELETE FROM kyc_documents WHERE user_id = ?1",
        "UPDATE users SET user_name = 'deleted-' || id, email = '', full_name = 'Deleted player', "
        "image = 'default-user', device_id = '', reffer_id = '', agent_id = '', "
        "password_hash = '', mobile_no = '', email_verify = 0, mobile_verify = 0, blocked = 1, "
        "anonymised = 1 WHERE id = ?1",
    };
    for (const char* sql : steps) {
        auto step = db_.prepare(sql);
        if (!step) return platform::Error{step.error()};
        // Only the push token statement knows the user by name. SQLite counts two parameters for a
        // lone ?2, so binding 1 below is valid there too.
        if (std::string_view(sql).find("?2") != std::string_view::npos)
            step->bind(2, account->userName);
        step->bind(1, userId);
        if (!step->run()) return platform::Error{step->error()};
    }
    MessageOutbox outbox(db_, clock_);
    outbox.forget(account->email);
    outbox.forget(account->mobileNo);
    if (!tx.commit()) return platform::Error{"cannot commit"};

    // The files go once nothing refers to them any more.
    removeFilesOf(userId, files.uploadImages);
    removeFilesOf(userId, files.kycPhotos);
    return true;
}

}  // namespace server
