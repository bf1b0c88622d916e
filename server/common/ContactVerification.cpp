/*
 * Sends one-time codes and checks them against a single `otp_codes` row per user and channel.
 * `sendCode` replaces that row and sends the message inside one transaction, then returns the
 * reference that `verify` needs back. `verify` either counts a wrong try or, in one transaction,
 * marks the contact as confirmed and spends the code. An empty `code_hash` marks a code that has
 * ended, whether spent or guessed wrong too often.
 */
#include "server/common/ContactVerification.h"

#include <openssl/crypto.h>

#include <cstdio>

#include "platform/codec/Hash.h"
#include "server/common/SecureRandom.h"

namespace server {

namespace {

constexpr const char* kCouldNotSend = "The code could not be sent. Please try again.";
constexpr const char* kCouldNotCheck = "The code could not be checked. Please try again.";

// The reference goes into the hash, so the same six digits give a different hash for each code
// sent.
std::string codeHash(std::string_view reference, std::string_view code) {
    return platform::codec::sha256Hex(std::string(reference) + ":" + std::string(code));
}

// Every byte compared, so timing tells nothing.
bool sameText(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Zero padding keeps the length at six, so 42 becomes "000042"; the buffer has room for the digits
// and the terminator.
std::string sixDigits() {
    char text[8];
    std::snprintf(text, sizeof(text), "%06u", randomBelow(1000000));
    return text;
}

}  // namespace

platform::Result<std::string> ContactVerification::sendCode(std::int64_t userId, Channel channel,
                                                            std::string_view address) {
    const std::int64_t now = clock_();
    auto last = db_.prepare("SELECT sent_at FROM otp_codes WHERE user_id = ? AND channel = ?");
    if (!last) return platform::Error{kCouldNotSend};
    last->bind(1, userId).bind(2, channelName(channel));
    if (last->step() == Statement::Step::Row) {
        // The wait counts from the stored send time. With a 180000 ms wait and 100500 ms gone,
        // 79500 ms remain, which the message rounds up to 80 seconds so that the player does not
        // come back too early.
        const std::int64_t wait = last->int64(0) + settings_.resendWait.count() - now;
        last->reset();
        if (wait > 0) {
            return platform::Error{"Please wait " + std::to_string((wait + 999) / 1000) +
                                   " seconds before asking for a new code."};
        }
    }
    const std::string code = sixDigits();
    const std::string reference = randomHex(16);
    const long minutes = static_cast<long>(settings_.codeLifetime.count() / 60000);
    const std::string lifetime =
        std::to_string(minutes) + (minutes == 1 ? " minute." : " minutes.");
    // The transaction is open before the row is written and stays open while the message is sent.
    // If the send fails, leaving the function rolls the row back: the earlier code stays valid and
    // no new wait begins.
    Transaction tx(db_);
    // The upsert relies on (user_id, channel) being unique. It overwrites the earlier code, so an
    // old reference stops matching, and sets the wrong tries back to 0.
    auto st = db_.prepare(
        "INSERT INTO otp_codes (user_id, channel, address, reference, code_hash, sent_at, "
        "expires_at, wrong_tries) VALUES (?,?,?,?,?,?,?,0) ON CONFLICT (user_id, channel) DO "
        "UPDATE SET address = excluded.address, reference = excluded.reference, "
        "code_hash = excluded.code_hash, sent_at = excluded.sent_at, "
        "expires_at = excluded.expires_at, wrong_tries = 0");
    if (!tx.ok() || !st) return platform::Error{kCouldNotSend};
    st->bind(1, userId).bind(2, channelName(channel)).bind(3, address).bind(4, reference);
    st->bind(5, codeHash(reference, code)).bind(6, now);
    st->bind(7, now + settings_.codeLifetime.count());
    if (!st->run()) return platform::Error{kCouldNotSend};
    const platform::Status sent =
        channel == Channel::Email
            ? outbox_.send(channel, address, "Your Ludo Tavolin verification code",
                           "Your verification code is " + code + ". It is valid for " + lifetime)
            : outbox_.send(
                  channel, address, "Verification code",
                  code + " is your Ludo Tavolin verification code. It is valid for " + lifetime);
    // The reference is returned only after both the send and the commit have succeeded.
    if (!sent || !tx.commit()) return platform::Error{kCouldNotSend};
    return reference;
}

platform::Status ContactVerification::verify(std::int64_t userId, Channel channel,
                                             std::string_view reference, std::string_view code) {
    auto st = db_.prepare(
        "SELECT address, reference, code_hash, expires_at, wrong_tries FROM otp_codes "
        "WHERE user_id = ? AND channel = ?");
    if (!st) return platform::Error{kCouldNotCheck};
    st->bind(1, userId).bind(2, channelName(channel));
    if (st->step() != Statement::Step::Row) return platform::Error{std::string(kNoCode)};
    // The columns are copied out before the reset, which ends the row they are read from.
    const std::string address = st->text(0);
    const std::string stored = st->text(1);
    const std::string hash = st->text(2);
    const std::int64_t expiresAt = st->int64(3);
    const int wrongTries = static_cast<int>(st->int64(4));
    st->reset();
    // A code that ended keeps its row (and its send time, for the wait).
    if (hash.empty()) return platform::Error{std::string(kNoCode)};
    // A reference from a replaced code fails here and does not count as a wrong try.
    if (!sameText(reference, stored)) return platform::Error{std::string(kNoCode)};
    // The code has already expired at the exact moment of `expiresAt`.
    if (clock_() >= expiresAt) return platform::Error{std::string(kExpired)};

    if (!sameText(codeHash(stored, code), hash)) {
        // The stored count does not yet include this try: with a limit of 5, a stored 4 makes this
        // the last one, and the update also empties the hash.
        const bool last = wrongTries + 1 >= settings_.maxWrongTries;
        auto up =
            db_.prepare(last ? "UPDATE otp_codes SET wrong_tries = wrong_tries + 1, code_hash = '' "
                               "WHERE user_id = ? AND channel = ?"
                             : "UPDATE otp_codes SET wrong_tries = wrong_tries + 1 "
                               "WHERE user_id = ? AND channel = ?");
        if (!up) return platform::Error{kCouldNotCheck};
        up->bind(1, userId).bind(2, channelName(channel));
        // If the try could not be counted, the player is told that the check failed, not that the
        // code was wrong.
        if (!up->run()) return platform::Error{kCouldNotCheck};
        return platform::Error{std::string(last ? kTooManyTries : kWrongCode)};
    }

    // Confirming the contact and spending the code are committed together, so a failure leaves the
    // account unconfirmed and the code still usable.
    Transaction tx(db_);
    auto set = db_.prepare(channel == Channel::Email
                               ? "UPDATE users SET email = ?, email_verify = 1 WHERE id = ?"
                               : "UPDATE users SET mobile_no = ?, mobile_verify = 1 WHERE id = ?");
    auto spend =
        db_.prepare("UPDATE otp_codes SET code_hash = '' WHERE user_id = ? AND channel = ?");
    if (!tx.ok() || !set || !spend) return platform::Error{kCouldNotCheck};
    // The address comes from the row, not from the caller, so what gets confirmed is where the
    // code was sent.
    set->bind(1, address).bind(2, userId);
    spend->bind(1, userId).bind(2, channelName(channel));
    if (!set->run() || !spend->run() || !tx.commit()) return platform::Error{kCouldNotCheck};
    return platform::success();
}

}  // namespace server
