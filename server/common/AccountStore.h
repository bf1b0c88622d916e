#pragma once
// Player accounts in the backend database: registration, password and token
// logins, profile and password changes, bot accounts and the daily-bonus
// state. Balances are read here but only changed through `Ledger`.
//
// Passwords are kept as salted PBKDF2 hashes; access tokens are random
// 256-bit values of which only the SHA-256 is stored, so a copy of the
// database gives no usable token. Not thread-safe: one owner thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/Database.h"

namespace server {

// Whole hundredths of a chip, diamond or rupee.
using Money = std::int64_t;
inline float moneyToFloat(Money m) {
    return static_cast<float>(m) / 100.0f;
}
inline Money moneyFromUnits(double units) {
    return static_cast<Money>(units * 100.0 + (units < 0 ? -0.5 : 0.5));
}

// What a player is told when the database fails under a request (a full
// disk, a file gone): the true reason, never another refusal in its place.
extern const std::string kStorageUnavailable;

// Milliseconds since 1970-01-01 UTC.
using WallClock = std::function<std::int64_t()>;
WallClock systemWallClock();

struct Account {
    std::int64_t id = 0;
    std::string userName;
    std::string email;
    std::string fullName;
    std::string image;
    std::string deviceId;
    bool bot = false;
    bool staff = false;
    bool blocked = false;
    Money chips = 0;
    Money deposit = 0;
    Money cash = 0;
    Money diamond = 0;
    Money referral = 0;
    Money held = 0;  // winnings set aside for withdrawals under way
    int bonusDay = 0;
    std::int64_t bonusLastClaim = -1;  // UTC day number of the last claim
    std::string mobileNo;
    bool emailVerify = false;
    bool mobileVerify = false;
    std::int64_t deletedAt = -1;  // when the player deleted the account; -1: not deleted
};

// A deleted account comes back with a login within this time; after it
// the account is anonymised (AccountLifecycle).
inline constexpr std::int64_t kRestoreWindowMs = 30LL * 24 * 60 * 60 * 1000;

struct NewAccount {
    std::string email;
    std::string password;
    std::string fullName;
    std::string deviceId;
    std::string refferId;
    std::string agentId;
};

class AccountStore {
  public:
    AccountStore(Database& db, WallClock clock, int passwordIterations);

    // The new account, or a message for the player. Without a full name the
    // account takes the e-mail's local part.
    platform::Result<Account> registerAccount(const NewAccount& input);
    platform::Result<Account> login(std::string_view userName, std::string_view password);

    // The same two steps cut where the slow hashing happens, so that a
    // server can hash on another thread and touch the database on its own:
    // checkNew, hashPassword, insertNew; passwordRecord, verifyPassword,
    // finishLogin. checkNew reads the fields in the sign-up form's order
    // (full name, e-mail, password) and names the first one that is wrong.
    platform::Result<NewAccount> checkNew(const NewAccount& input);
    platform::Result<Account> insertNew(const NewAccount& checked, const std::string& passwordHash);
    struct PasswordRecord {
        std::int64_t id = 0;
        std::string hash;         // a decoy hash when the account cannot log in
        bool usable = false;      // exists, is a person, has a password
        bool unreadable = false;  // the database failed: nobody can tell
    };
    PasswordRecord passwordRecord(std::string_view userName);
    platform::Result<Account> finishLogin(const PasswordRecord& record, bool verified);
    std::string passwordHashOf(std::int64_t userId);
    static platform::Status checkNewPassword(std::string_view password);
    platform::Status setPasswordHash(std::int64_t userId, const std::string& hash);
    int passwordIterations() const { return iterations_; }
    platform::Result<Account> loginByToken(std::string_view token);

    std::optional<Account> byId(std::int64_t id);
    std::optional<Account> byUserName(std::string_view userName);

    // A fresh token for the account; only its hash is stored. A token whose
    // write failed is never handed out.
    platform::Result<std::string> issueToken(std::int64_t userId);
    void revokeToken(std::string_view token);
    void revokeOtherTokens(std::int64_t userId, std::string_view keep);
    void revokeAllTokens(std::int64_t userId);
    // The accounts with a token revoked at `sinceMs` or later.
    std::vector<std::int64_t> revokedSince(std::int64_t sinceMs);
    // A deleted account that logs in within kRestoreWindowMs is restored;
    // later it stays deleted and the login is refused.
    platform::Status restoreOnLogin(Account& account);

    platform::Status changePassword(std::int64_t userId, std::string_view oldPassword,
                                    std::string_view newPassword);
    platform::Status updateProfile(std::int64_t userId, std::string_view fullName,
                                   std::string_view image);
    platform::Status setBonusState(std::int64_t userId, int day, std::int64_t lastClaimDay);

    // Bot accounts "bot1".."botN", created when missing; never able to log in.
    std::vector<Account> ensureBots(int count);
    // A support-staff account, created when missing.
    Account ensureStaff(std::string_view userName, std::string_view fullName);

  private:
    std::optional<Account> readOne(Statement& st);
    platform::Result<Account> insert(const std::string& userName, const std::string& email,
                                     const std::string& fullName, const std::string& image,
                                     const std::string& deviceId, const std::string& refferId,
                                     const std::string& agentId, const std::string& passwordHash,
                                     bool bot, bool staff);

    Database& db_;
    WallClock clock_;
    int iterations_;
    std::string decoyHash_;
};

}  // namespace server
