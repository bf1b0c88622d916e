#pragma once
// The end of an account. A player's deletion marks the account deleted and
// revokes every token it has, which ends its sessions (game servers notice
// revoked tokens); its money and history stay. A login within
// kRestoreWindowMs restores it (AccountStore::restoreOnLogin). After that
// window `anonymiseExpired` removes what names the person: user name,
// e-mail, name, number, picture (and its uploaded file), password, device,
// codes, push token, social links, support messages and outbox messages;
// the ledger rows stay, on an account that can no longer log in.
// Not thread-safe: one owner at a time.

#include <cstdint>
#include <filesystem>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

class AccountLifecycle {
  public:
    AccountLifecycle(Database& db, AccountStore& accounts, WallClock clock)
        : db_(db), accounts_(accounts), clock_(std::move(clock)) {}

    platform::Status deleteAccount(std::int64_t userId);
    // Anonymises every account deleted longer than the window ago; the
    // number anonymised. `uploadImageFolder` holds the uploaded pictures
    // ("<id>-<random>.<ext>").
    platform::Result<int> anonymiseExpired(const std::filesystem::path& uploadImageFolder);

  private:
    platform::Status anonymise(std::int64_t userId, const std::filesystem::path& uploadImageFolder);

    Database& db_;
    AccountStore& accounts_;
    WallClock clock_;
};

}  // namespace server
