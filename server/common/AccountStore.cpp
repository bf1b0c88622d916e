/*
 * Reads and writes the `users` and `tokens` tables: sign-up, login by password or token, password
 * changes, profiles, and the bot and staff accounts. Password login runs in three steps,
 * `passwordRecord`, the hash check and `finishLogin`, so the slow check in the middle needs
 * nothing but the hash. Sign-up is split the same way into `checkNew`, hashing and `insertNew`. A
 * session is a random token of which the database keeps only the hash, and revoking marks the row
 * instead of deleting it, so `revokedSince` can report it. Refusals and storage failures carry
 * different texts.
 */
#include "server/common/AccountStore.h"

#include <chrono>

#include "platform/codec/Hash.h"
#include "server/common/EmailAddress.h"
#include "server/common/PasswordHash.h"
#include "server/common/SecureRandom.h"
#include "server/common/Utf8.h"

namespace server {
namespace {

// `readOne` reads these by position, from id at 0 to held at 20. A new column goes at the end, or
// every index after it has to move.
constexpr const char* kColumns =
    "id, user_name, email, full_name, image, device_id, bot, staff, blocked, chips, deposit, "
    "cash, diamond, referral, bonus_day, bonus_last_claim, mobile_no, email_verify, mobile_verify, "
    "deleted_at, held";

// The condition becomes part of the SQL text, so pass fixed text with placeholders and bind the
// values.
std::string selectWhere(const char* condition) {
    return std::string("SELECT ") + kColumns + " FROM users WHERE " + condition;
}

// Whoever reads the table cannot use the hashes as tokens. A plain SHA-256 without salt will do
// because the tokens are long random strings, not chosen words, and it allows lookup by equality.
std::string tokenHash(std::string_view token) {
    return platform::codec::sha256Hex(token);
}

constexpr const char* kAlreadyRegistered = "This e-mail is already registered.";

}  // namespace

const std::string kStorageUnavailable =
    "The server cannot store or read this right now. Please try again in a few minutes.";

// Milliseconds since the Unix epoch, the unit in which `kRestoreWindowMs` is compared with the
// stored times.
WallClock systemWallClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

AccountStore::AccountStore(Database& db, WallClock clock, int passwordIterations)
    : db_(db), clock_(std::move(clock)), iterations_(passwordIterations) {}

// Steps a statement built by `selectWhere` once and resets it on both paths, after the values have
// been copied out.
std::optional<Account> AccountStore::readOne(Statement& st) {
    if (st.step() != Statement::Step::Row) {
        st.reset();
        return std::nullopt;
    }
    Account a;
    a.id = st.int64(0);
    a.userName = st.text(1);
    a.email = st.text(2);
    a.fullName = st.text(3);
    a.image = st.text(4);
    a.deviceId = st.text(5);
    a.bot = st.int64(6) != 0;
    a.staff = st.int64(7) != 0;
    a.blocked = st.int64(8) != 0;
    a.chips = st.int64(9);
    a.deposit = st.int64(10);
    a.cash = st.int64(11);
    a.diamond = st.int64(12);
    a.referral = st.int64(13);
    a.bonusDay = static_cast<int>(st.int64(14));
    a.bonusLastClaim = st.int64(15);
    a.mobileNo = st.text(16);
    a.emailVerify = st.int64(17) != 0;
    a.mobileVerify = st.int64(18) != 0;
    // NULL, a live account, becomes -1, so a test for a negative value is enough elsewhere.
    a.deletedAt = st.isNull(19) ? -1 : st.int64(19);
    a.held = st.int64(20);
    st.reset();
    return a;
}

std::optional<Account> AccountStore::byId(std::int64_t id) {
    auto st = db_.prepare(selectWhere("id = ?"));
    if (!st) return std::nullopt;
    st->bind(1, id);
    return readOne(*st);
}

std::optional<Account> AccountStore::byUserName(std::string_view userName) {
    auto st = db_.prepare(selectWhere("user_name = ?"));
    if (!st) return std::nullopt;
    st->bind(1, userName);
    return readOne(*st);
}

// The one place that adds a user row. An empty `passwordHash` makes an account that password login
// refuses, as for bots and staff.
platform::Result<Account> AccountStore::insert(
    const std::string& userName, const std::string& email, const std::string& fullName,
    const std::string& image, const std::string& deviceId, const std::string& refferId,
    const std::string& agentId, const std::string& passwordHash, bool bot, bool staff) {
    auto st = db_.prepare(
        "INSERT INTO users (user_name, email, full_name, image, device_id, reffer_id, agent_id, "
        "password_hash, bot, staff, created_at) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    if (!st) return platform::Error{kStorageUnavailable};
    st->bind(1, userName).bind(2, email).bind(3, fullName).bind(4, image).bind(5, deviceId);
    st->bind(6, refferId).bind(7, agentId).bind(8, passwordHash);
    st->bind(9, bot ? 1 : 0).bind(10, staff ? 1 : 0).bind(11, clock_());
    if (!st->run()) {
        // The user name is unique: a second registration of one e-mail (also
        // one that raced this) breaks that rule; anything else is the storage.
        return platform::Error{st->constraintFailed() ? kAlreadyRegistered : kStorageUnavailable};
    }
    // Read back so that the result also carries the columns the insert leaves to the database,
    // such as the balances.
    auto account = byId(db_.lastInsertId());
    if (!account) return platform::Error{kStorageUnavailable};
    return *account;
}

// Writes nothing and returns a cleaned copy for `insertNew`. The first field that fails decides
// the message; the password is checked but passed on unchanged, spaces included.
platform::Result<NewAccount> AccountStore::checkNew(const NewAccount& input) {
    // Field by field in the order of the sign-up form: name, e-mail, password.
    NewAccount checked = input;
    // Trimmed first, so leading spaces do not use up the limit. A name that is too long is cut,
    // not refused.
    checked.fullName = utf8Prefix(trimmed(input.fullName), 50);
    if (checked.fullName.empty()) return platform::Error{"Please enter your full name."};
    checked.email = trimmed(input.email);
    if (!plausibleEmail(checked.email))
        return platform::Error{"Please enter a valid e-mail address."};
    // Looks in the user names because `insertNew` stores the e-mail as the user name. This only
    // spares the hashing and gives an early answer; the unique rule in `insert` decides when two
    // sign-ups race.
    if (byUserName(checked.email)) return platform::Error{kAlreadyRegistered};
    if (auto st = checkNewPassword(input.password); !st) return platform::Error{st.error()};
    checked.deviceId = utf8Prefix(input.deviceId, 100);
    checked.refferId = utf8Prefix(input.refferId, 50);
    checked.agentId = utf8Prefix(input.agentId, 50);
    return checked;
}

// Expects the copy returned by `checkNew` and does not check again. The e-mail goes in twice, as
// user name and as address.
platform::Result<Account> AccountStore::insertNew(const NewAccount& checked,
                                                  const std::string& passwordHash) {
    return insert(checked.email, checked.email, checked.fullName, "default-user", checked.deviceId,
                  checked.refferId, checked.agentId, passwordHash, false, false);
}

platform::Result<Account> AccountStore::registerAccount(const NewAccount& input) {
    // Accounts made by the backend itself (demo data, operators) may come
    // without a name: they take the e-mail's local part.
    NewAccount named = input;
    if (trimmed(named.fullName).empty()) {
        const std::string email = trimmed(input.email);
        // Without an '@' `find` gives npos and the whole text is taken; `checkNew` then judges the
        // address itself.
        named.fullName = email.substr(0, email.find('@'));
    }
    auto checked = checkNew(named);
    if (!checked) return platform::Error{checked.error()};
    // Hashing is slow by design, so it comes after every check that could still refuse the input.
    return insertNew(*checked, hashPassword(checked->password, iterations_));
}

// First step of a login. It always returns a hash to check against, and the flags tell
// `finishLogin` what the outcome of that check is worth.
AccountStore::PasswordRecord AccountStore::passwordRecord(std::string_view userName) {
    // Made once, on first use, and with the same iteration count as real hashes, so checking
    // against it takes as long.
    if (decoyHash_.empty()) decoyHash_ = hashPassword("", iterations_);
    PasswordRecord record{0, decoyHash_, false, false};
    auto st = db_.prepare("SELECT id, password_hash, bot FROM users WHERE user_name = ?");
    if (!st) {
        record.unreadable = true;
        return record;
    }
    st->bind(1, userName);
    const auto step = st->step();
    if (step != Statement::Step::Row) {
        // A failed read is kept apart from a missing user, so a storage fault is not reported as a
        // wrong password.
        record.unreadable = step == Statement::Step::Failed;
        st->reset();
        return record;
    }
    const std::string hash = st->text(1);
    const bool bot = st->int64(2) != 0;
    record.id = st->int64(0);
    st->reset();
    // Unusable accounts spend the same work on the decoy, so timing tells nothing.
    if (!bot && !hash.empty()) {
        record.hash = hash;
        record.usable = true;
    }
    return record;
}

// Last step of a login. An unknown name, a bot, an account without a password and a wrong password
// all get the same text, so the answer does not show which names exist. That an account is blocked
// or deleted is told only to someone who gave the right password.
platform::Result<Account> AccountStore::finishLogin(const PasswordRecord& record, bool verified) {
    static const std::string refused = "Invalid user name or password.";
    if (record.unreadable) return platform::Error{kStorageUnavailable};
    if (!record.usable || !verified) return platform::Error{refused};
    // Read afresh, so a block set while the password was being checked still counts.
    auto account = byId(record.id);
    if (!account) return platform::Error{kStorageUnavailable};  // it was there a moment ago
    if (account->blocked) return platform::Error{"This account is blocked."};
    if (auto restored = restoreOnLogin(*account); !restored)
        return platform::Error{restored.error()};
    return *account;
}

// Does nothing for a live account. A deletion no older than the window is undone, with exactly
// `kRestoreWindowMs` still accepted; `anonymised = 0` keeps a wiped row from coming back.
platform::Status AccountStore::restoreOnLogin(Account& account) {
    if (account.deletedAt < 0) return platform::success();
    if (clock_() - account.deletedAt > kRestoreWindowMs)
        return platform::Error{"This account has been deleted."};
    auto st = db_.prepare("UPDATE users SET deleted_at = NULL WHERE id = ? AND anonymised = 0");
    if (!st) return platform::Error{"The account could not be restored."};
    st->bind(1, account.id);
    if (!st->run()) return platform::Error{"The account could not be restored."};
    // Keeps the caller's copy in step with the row, since `finishLogin` returns that copy.
    account.deletedAt = -1;
    return platform::success();
}

// The check runs for unknown names too, against the decoy hash; skipping it would make those
// answers noticeably faster.
platform::Result<Account> AccountStore::login(std::string_view userName,
                                              std::string_view password) {
    const auto record = passwordRecord(userName);
    return finishLogin(record, verifyPassword(password, record.hash));
}

platform::Result<Account> AccountStore::loginByToken(std::string_view token) {
    static const std::string refused = "Current session is expired. Please login again";
    // Turns away empty and oversized input before any hashing or database work.
    if (token.empty() || token.size() > 200) return platform::Error{refused};
    auto st = db_.prepare("SELECT user_id FROM tokens WHERE token_hash = ? AND revoked = 0");
    if (!st) return platform::Error{kStorageUnavailable};
    st->bind(1, tokenHash(token));
    const auto step = st->step();
    if (step != Statement::Step::Row) {
        st->reset();
        // A failed read says nothing about the token: the session may be fine.
        return platform::Error{step == Statement::Step::Failed ? kStorageUnavailable : refused};
    }
    const std::int64_t id = st->int64(0);
    st->reset();
    auto account = byId(id);
    if (!account) return platform::Error{kStorageUnavailable};  // a token names its account
    // Bots get the same text as an unknown token, while a blocked player is told the reason.
    if (account->bot) return platform::Error{refused};
    if (account->blocked) return platform::Error{"This account is blocked."};
    return *account;
}

// The returned text is the only readable copy. It cannot be recovered from the database later, so
// the caller has to deliver it.
platform::Result<std::string> AccountStore::issueToken(std::int64_t userId) {
    std::string token = randomHex(32);
    auto st = db_.prepare("INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?, ?, ?)");
    if (!st) return platform::Error{kStorageUnavailable};
    st->bind(1, tokenHash(token)).bind(2, userId).bind(3, clock_());
    if (!st->run()) return platform::Error{kStorageUnavailable};
    return token;
}

// `revoked = 0` leaves a token revoked earlier with its first time, so a repeated call does not
// make `revokedSince` report it as new.
void AccountStore::revokeToken(std::string_view token) {
    if (auto st = db_.prepare(
            "UPDATE tokens SET revoked = 1, revoked_at = ? WHERE token_hash = ? AND revoked = 0")) {
        st->bind(1, clock_()).bind(2, tokenHash(token));
        (void)st->run();
    }
}

// Ends the user's other sessions and leaves the one holding `keep`, which is compared by hash
// because the table has no plain tokens.
void AccountStore::revokeOtherTokens(std::int64_t userId, std::string_view keep) {
    if (auto st = db_.prepare(
            "UPDATE tokens SET revoked = 1, revoked_at = ? WHERE user_id = ? AND token_hash <> ? "
            "AND revoked = 0")) {
        st->bind(1, clock_()).bind(2, userId).bind(3, tokenHash(keep));
        (void)st->run();
    }
}

// Opens no transaction of its own, so `deleteAccount` can run it inside the one that stamps the
// account.
void AccountStore::revokeAllTokens(std::int64_t userId) {
    if (auto st = db_.prepare(
            "UPDATE tokens SET revoked = 1, revoked_at = ? WHERE user_id = ? AND revoked = 0")) {
        st->bind(1, clock_()).bind(2, userId);
        (void)st->run();
    }
}

// Meant for repeated calls with a moving `sinceMs`. The limit is inclusive, so a revocation in
// that same millisecond is reported twice rather than missed. A user with several revoked tokens
// appears once, and rows without a revocation time stay out even for 0.
std::vector<std::int64_t> AccountStore::revokedSince(std::int64_t sinceMs) {
    std::vector<std::int64_t> users;
    auto st =
        db_.prepare("SELECT DISTINCT user_id FROM tokens WHERE revoked_at > 0 AND revoked_at >= ?");
    if (!st) return users;
    st->bind(1, sinceMs);
    while (st->step() == Statement::Step::Row) users.push_back(st->int64(0));
    st->reset();
    return users;
}

// Empty for an unknown user, an account without a password and a failed read alike.
std::string AccountStore::passwordHashOf(std::int64_t userId) {
    auto st = db_.prepare("SELECT password_hash FROM users WHERE id = ?");
    if (!st) return {};
    st->bind(1, userId);
    if (st->step() != Statement::Step::Row) return {};
    std::string hash = st->text(0);
    st->reset();
    return hash;
}

// Both limits are inclusive: lengths 6 and 128 pass, 5 and 129 do not.
platform::Status AccountStore::checkNewPassword(std::string_view password) {
    if (password.size() < 6 || password.size() > 128)
        return platform::Error{"The password must have 6 to 128 characters."};
    return platform::success();
}

// Stores a finished hash and checks nothing, so the caller runs `checkNewPassword` on the plain
// text first.
platform::Status AccountStore::setPasswordHash(std::int64_t userId, const std::string& hash) {
    auto up = db_.prepare("UPDATE users SET password_hash = ? WHERE id = ?");
    if (!up) return platform::Error{"Password change failed."};
    up->bind(1, hash).bind(2, userId);
    if (!up->run()) return platform::Error{"Password change failed."};
    return platform::success();
}

// The old password is proved before the new one is judged. Sessions stay open; ending the others
// takes a separate `revokeOtherTokens`.
platform::Status AccountStore::changePassword(std::int64_t userId, std::string_view oldPassword,
                                              std::string_view newPassword) {
    if (!verifyPassword(oldPassword, passwordHashOf(userId)))
        return platform::Error{"The old password is not correct."};
    if (auto st = checkNewPassword(newPassword); !st) return st;
    return setPasswordHash(userId, hashPassword(newPassword, iterations_));
}

platform::Status AccountStore::updateProfile(std::int64_t userId, std::string_view fullName,
                                             std::string_view image) {
    const std::string name = trimmed(fullName);
    if (name.empty() || name.size() > 50)
        return platform::Error{"The name must have 1 to 50 characters."};
    const std::string picture = trimmed(image);
    if (picture.size() > 300) return platform::Error{"The picture name is too long."};
    // An empty picture means keep the present one. Numbered parameters give name and id the same
    // positions in both statements, so only the bind of ?2 depends on the case.
    auto st = picture.empty()
                  ? db_.prepare("UPDATE users SET full_name = ?1 WHERE id = ?3")
                  : db_.prepare("UPDATE users SET full_name = ?1, image = ?2 WHERE id = ?3");
    if (!st) return platform::Error{"Profile update failed."};
    st->bind(1, name);
    if (!picture.empty()) st->bind(2, picture);
    st->bind(3, userId);
    if (!st->run()) return platform::Error{"Profile update failed."};
    return platform::success();
}

// Writes day and last claim in one update so that they cannot drift apart; whether a claim is due
// is left to the caller.
platform::Status AccountStore::setBonusState(std::int64_t userId, int day,
                                             std::int64_t lastClaimDay) {
    auto st = db_.prepare("UPDATE users SET bonus_day = ?, bonus_last_claim = ? WHERE id = ?");
    if (!st) return platform::Error{st.error()};
    st->bind(1, day).bind(2, lastClaimDay).bind(3, userId);
    if (!st->run()) return platform::Error{st->error()};
    return platform::success();
}

// Can be called again at any time: bots are found by name, "bot1" up to "bot<count>", and only
// absent ones are made. One that cannot be made is left out, so the list may be shorter than
// `count`.
std::vector<Account> AccountStore::ensureBots(int count) {
    static const char* names[] = {"Aarav",  "Vivaan", "Aditya", "Ishaan", "Kabir", "Riya",
                                  "Ananya", "Diya",   "Saanvi", "Meera",  "Arjun", "Rohan"};
    std::vector<Account> bots;
    for (int i = 1; i <= count; ++i) {
        const std::string userName = "bot" + std::to_string(i);
        auto account = byUserName(userName);
        if (!account) {
            // Names repeat after 12 and pictures after 8: bot9 gets the ninth name with picture 1,
            // and bot13 starts again at "Aarav" with picture 5.
            const std::string name = names[(i - 1) % std::size(names)];
            auto made = insert(userName, "", name, std::to_string((i - 1) % 8 + 1), "", "", "", "",
                               true, false);
            if (made) account = *made;
        }
        if (account) bots.push_back(*account);
    }
    return bots;
}

// An existing account is returned as it stands, with `fullName` ignored. A new one has no password
// hash, so it cannot log in by password. If it cannot be made, the result is a default `Account`,
// which the caller has to check for.
Account AccountStore::ensureStaff(std::string_view userName, std::string_view fullName) {
    if (auto account = byUserName(userName)) return *account;
    auto account = insert(std::string(userName), "", std::string(fullName), "support", "", "", "",
                          "", false, true);
    return account ? *account : Account{};
}

}  // namespace server
