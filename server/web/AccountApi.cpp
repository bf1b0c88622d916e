/*
 * Answers account requests given as form parameters with JSON replies. Code and deletion requests
 * first resolve the access token to an account and then act on that account's id. Social sign-ins
 * have no access token yet: they verify the provider's ID token, then take its nonce, find or open
 * the account and issue an access token in one database transaction. The stores share one database
 * connection, so mutex_ is held whenever they are used.
 */
#include "server/web/AccountApi.h"

#include <algorithm>

#include "platform/codec/Hash.h"
#include "platform/core/Log.h"
#include "server/common/EmailAddress.h"
#include "server/common/Utf8.h"
#include "server/web/ApiReplies.h"

namespace server::web {

namespace {

// The first pair with the key wins. A missing key gives an empty string, so callers cannot tell it
// from an empty value.
std::string field(const Pairs& params, std::string_view key) {
    for (const auto& [k, v] : params) {
        if (k == key) return v;
    }
    return {};
}

// Accepts exactly ten ASCII digits, so a number with a country prefix, spaces or dashes fails.
bool tenDigits(std::string_view number) {
    return number.size() == 10 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The stores are built on *db_ and clock_. Members are initialised in the order of their
// declaration, so those two must stay declared ahead of the stores.
AccountApi::AccountApi(std::unique_ptr<Database> db, WallClock clock, Verifiers verifiers,
                       Money startChips, VerificationSettings verification)
    : db_(std::move(db)),
      clock_(std::move(clock)),
      verifiers_(std::move(verifiers)),
      accounts_(*db_, clock_, 1),
      outbox_(*db_, clock_),
      verification_(*db_, outbox_, clock_, verification),
      lifecycle_(*db_, accounts_, clock_),
      social_(*db_, accounts_, clock_, startChips) {}

// Uses the shared database connection, so the caller must already hold mutex_, which is not
// recursive.
platform::Result<Account> AccountApi::authorize(const Pairs& params) {
    return accounts_.loginByToken(field(params, "token"));
}

Json AccountApi::sendEmailCode(const Pairs& params) {
    const std::string email = trimmed(field(params, "emailid"));
    return sendCode(Channel::Email, params, email, plausibleEmail(email),
                    "Please enter a valid e-mail address.");
}

Json AccountApi::sendMobileCode(const Pairs& params) {
    const std::string number = trimmed(field(params, "mobileNo"));
    return sendCode(Channel::Sms, params, number, tenDigits(number),
                    "Please enter a valid mobile number.");
}

// The caller works out `valid` beforehand, but it is looked at only after the token: a request
// with both a bad token and a bad address gets the token refusal.
Json AccountApi::sendCode(Channel channel, const Pairs& params, const std::string& address,
                          bool valid, std::string_view invalid) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params);
    if (!account) return tokenRefusal(account);
    if (!valid) return refusal(400, invalid);
    auto reference = verification_.sendCode(account->id, channel, address);
    if (!reference) return refusal(400, reference.error());
    return success(*reference, "A verification code has been sent to " + address + ".");
}

Json AccountApi::verifyEmailCode(const Pairs& params) {
    return verifyCode(Channel::Email, params);
}

Json AccountApi::verifyMobileCode(const Pairs& params) {
    return verifyCode(Channel::Sms, params);
}

Json AccountApi::verifyCode(Channel channel, const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params);
    if (!account) return tokenRefusal(account);
    // Only the one-time code is trimmed; the `code` field must match as it was sent.
    if (auto verified = verification_.verify(account->id, channel, field(params, "code"),
                                             trimmed(field(params, "otp")));
        !verified)
        return refusal(400, verified.error());
    return success(nullptr, channel == Channel::Email ? "Your e-mail address has been verified."
                                                      : "Your mobile number has been verified.");
}

Json AccountApi::googleLogin(const Pairs& params) {
    return socialLogin(Service::Google, params);
}

Json AccountApi::facebookLogin(const Pairs& params) {
    return socialLogin(Service::Facebook, params);
}

// Must run inside the caller's transaction, so that the nonce is kept only if the whole sign-in is
// committed. It also returns false when the insert cannot be prepared, which the caller reports as
// a used sign-in.
bool AccountApi::takeNonce(std::string_view nonce, std::int64_t expiresAtSeconds) {
    // Rows past their expiry are cleared on each sign-in to keep the table small. This is
    // housekeeping, so a failure does not stop the sign-in.
    if (auto purge = db_->prepare("DELETE FROM id_token_nonces WHERE expires_at < ?")) {
        purge->bind(1, clock_());
        (void)purge->run();
    }
    // Stores the nonce's SHA-256 hash, not the nonce. The expiry is turned from seconds into the
    // milliseconds of clock_: a token expiring at 1000 s gives (1000 + 120) * 1000 = 1120000.
    auto st = db_->prepare("INSERT INTO id_token_nonces (nonce_hash, expires_at) VALUES (?, ?)");
    if (!st) return false;
    // Kept until the token has expired: after that the token is refused anyway.
    st->bind(1, platform::codec::sha256Hex(nonce)).bind(2, (expiresAtSeconds + 120) * 1000);
    return st->run();
}

Json AccountApi::socialLogin(Service service, const Pairs& params) {
    const bool google = service == Service::Google;
    const char* failed = google ? "Google sign-in failed. Please try again."
                                : "Facebook sign-in failed. Please try again.";
    const IdTokenVerifier& verifier = google ? verifiers_.google : verifiers_.facebook;
    // Verification needs no database, so it runs before the lock and does not hold up other
    // requests.
    auto claims = verifier.verify(field(params, "accessToken"), field(params, "nonce"));
    if (!claims) {
        // The precise reason goes to the log only; the client gets the general message.
        platform::Log::info(std::string(google ? "googlelogin: " : "facebook/login: ") +
                            claims.error());
        return refusal(401, failed);
    }
    SocialIdentity identity{google ? "GOOGLE" : "FACEBOOK", claims->subject, claims->email,
                            claims->emailVerified,
                            claims->name.empty() ? claims->givenName : claims->name};
    const SocialSignUp signUp{field(params, "deviceId"), field(params, "refferId"),
                              field(params, "agentId")};
    std::lock_guard lock(mutex_);
    // Every refusal below returns before commit(), so a failure at any step does not leave a nonce
    // taken without an account and token to show for it.
    Transaction tx(*db_);
    if (!tx.ok()) return refusal(500, failed);
    if (!takeNonce(claims->nonce, claims->expiresAt))
        return refusal(401, "This sign-in was used already. Please sign in again.");
    auto account = social_.signIn(identity, signUp);
    if (!account) return refusal(400, account.error());
    const auto token = accounts_.issueToken(account->id);
    if (!token) return refusal(500, token.error());
    // The token is handed out only after the commit, since until then its record is not permanent.
    if (!tx.commit()) return refusal(500, failed);
    return success(*token, "Login successful.");
}

Json AccountApi::deleteAccount(const Pairs& params) {
    std::lock_guard lock(mutex_);
    auto account = authorize(params);
    if (!account) return tokenRefusal(account);
    if (auto deleted = lifecycle_.deleteAccount(account->id); !deleted)
        return refusal(500, deleted.error());
    // The 30 days are plain text here, so a change to the restore period must be repeated in this
    // message.
    return success(nullptr, "Your account has been deleted. Log in within 30 days to restore it.");
}

}  // namespace server::web
