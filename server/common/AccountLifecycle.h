#pragma once
// The end of an account. A player's deletion marks the account deleted and
// revokes every token it has, which ends its sessions (game servers notice
// revoked tokens); its money and history stay. A login within
// kRestoreWindowMs restores it (AccountStore::restoreOnLogin). After that
// window `anonymiseExpired` removes what names the person: user name,
// e-mail, name, number, picture (and its uploaded file), password, device,
// codes, push token, social links, support messages, outbox messages and
// the KYC records (and their photos); the ledger rows stay, on an account
// that can no longer log in. Money never goes with them: a withdrawal still
// "Pending" is cancelled, its held amount back in the winnings through the
// ledger (the bank record it would be paid into is gone), and an account
// with a withdrawal a reviewer has taken on waits, untouched, until that
// request is paid or rejected.
// Not thread-safe: one owner at a time.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

// Where the web server keeps the files that name a person, each named
// "<user id>-...".
struct PersonalFiles {
    std::filesystem::path uploadImages;  // uploaded profile pictures
    std::filesystem::path kycPhotos;     // photos of the KYC records
};

// The remark of a withdrawal cancelled by the anonymising.
inline constexpr std::string_view kDeletedAccountRemark = "The account was deleted.";

class AccountLifecycle {
  public:
    AccountLifecycle(Database& db, AccountStore& accounts, WallClock clock)
        : db_(db), accounts_(accounts), clock_(std::move(clock)) {}

    platform::Status deleteAccount(std::int64_t userId);
    // Anonymises every account deleted longer than the window ago (but for
    // those waiting for a withdrawal under review); the number anonymised.
    platform::Result<int> anonymiseExpired(const PersonalFiles& files);

  private:
    // False (and nothing changed) while a withdrawal is under review.
    platform::Result<bool> anonymise(std::int64_t userId, const PersonalFiles& files);

    Database& db_;
    AccountStore& accounts_;
    WallClock clock_;
};

}  // namespace server
