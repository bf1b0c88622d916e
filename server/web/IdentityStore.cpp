/*
 * Keeps the sign-in identities, the one-time codes and the access tokens in three SQL tables, with
 * each method preparing its own statements on the one shared connection. The tables meet through
 * the subject: an identity is listed or created, issueCode files a grant naming it under the hash
 * of a random code, and takeCode trades that code back for the grant once. issueAccessToken then
 * ties a token to a subject, which subjectOfAccessToken looks up again. Expired codes and tokens
 * are cleared when a new one is issued, so no timer is needed. A database failure comes back as an
 * empty result or an Error.
 */
#include "server/web/IdentityStore.h"

#include "platform/codec/Hash.h"
#include "server/common/EmailAddress.h"
#include "server/common/SecureRandom.h"
#include "server/common/Utf8.h"

namespace server::web {

namespace {

// Builds text rather than a number, so leading zeros survive and a count of 15 gives exactly 15
// characters. A draw of 7 is added to '0' and becomes '7'.
std::string randomDigits(std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + randomBelow(10));
    return digits;
}

// Reads the columns by position, so a SELECT whose rows come here must list subject, first_name,
// last_name and email in that order.
Identity readIdentity(Statement& st) {
    return {st.text(0), st.text(1), st.text(2), st.text(3)};
}

}  // namespace

void IdentityStore::seedDefaults() {
    auto count = db_.prepare("SELECT COUNT(*) FROM idp_identities");
    // If the rows cannot be counted, nothing is seeded: the inserts need proof that the table is
    // empty.
    if (!count || count->step() != Statement::Step::Row) return;
    const bool empty = count->int64(0) == 0;
    // Ends the count query before the inserts run on the same connection.
    count->reset();
    if (!empty) return;
    // These subjects have 16 digits and start with "1". Those made by create() also have 16 but
    // start with "2", so the two kinds cannot collide.
    const Identity people[] = {
        {"1000000000000001", "Asha", "Verma", "asha.verma@example.com"},
        {"1000000000000002", "Rohan", "Mehta", "rohan.mehta@example.com"},
        {"1000000000000003", "Priya", "Nair", "priya.nair@example.com"},
    };
    for (const Identity& p : people) {
        auto st = db_.prepare(
            "INSERT INTO idp_identities (subject, first_name, last_name, email, created_at) "
            "VALUES (?,?,?,?,?)");
        if (!st) return;
        st->bind(1, p.subject).bind(2, p.firstName).bind(3, p.lastName).bind(4, p.email);
        st->bind(5, clock_());
        (void)st->run();
    }
}

std::vector<Identity> IdentityStore::identities(int limit) {
    std::vector<Identity> out;
    // The subject breaks ties in created_at. The seeded people may share one millisecond and would
    // otherwise have no fixed order on the page.
    auto st = db_.prepare(
        "SELECT subject, first_name, last_name, email FROM idp_identities "
        "ORDER BY created_at, subject LIMIT ?");
    if (!st) return out;
    st->bind(1, limit);
    while (st->step() == Statement::Step::Row) out.push_back(readIdentity(*st));
    st->reset();
    return out;
}

std::optional<Identity> IdentityStore::identity(std::string_view subject) {
    auto st = db_.prepare(
        "SELECT subject, first_name, last_name, email FROM idp_identities WHERE subject = ?");
    if (!st) return std::nullopt;
    st->bind(1, subject);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    Identity found = readIdentity(*st);
    st->reset();
    return found;
}

platform::Result<Identity> IdentityStore::create(std::string_view firstName,
                                                 std::string_view lastName,
                                                 std::string_view email) {
    // Names are trimmed before they are cut, so outer blanks do not use up the limit of 40. The
    // checks below see the cleaned values: a first name of blanks only ends up empty and is
    // refused, while an empty last name is accepted.
    Identity made{"2" + randomDigits(15), utf8Prefix(trimmed(firstName), 40),
                  utf8Prefix(trimmed(lastName), 40), trimmed(email)};
    if (made.firstName.empty()) return platform::Error{"Please enter a first name."};
    if (!plausibleEmail(made.email)) return platform::Error{"Please enter a valid e-mail address."};
    auto taken = db_.prepare("SELECT 1 FROM idp_identities WHERE email = ? COLLATE NOCASE");
    if (!taken) return platform::Error{"The identity could not be made."};
    taken->bind(1, made.email);
    const bool exists = taken->step() == Statement::Step::Row;
    taken->reset();
    if (exists) return platform::Error{"An identity with this e-mail address exists already."};
    auto st = db_.prepare(
        "INSERT INTO idp_identities (subject, first_name, last_name, email, created_at) "
        "VALUES (?,?,?,?,?)");
    if (!st) return platform::Error{"The identity could not be made."};
    st->bind(1, made.subject).bind(2, made.firstName).bind(3, made.lastName).bind(4, made.email);
    st->bind(5, clock_());
    if (!st->run()) return platform::Error{"The identity could not be made."};
    return made;
}

// `sql` must have a single placeholder, which receives the current time. A failed purge is ignored
// because it only tidies up: a leftover row does not stop the insert that follows from being
// tried.
void IdentityStore::purgeExpired(const char* sql) {
    if (auto purge = db_.prepare(sql)) {
        purge->bind(1, clock_());
        (void)purge->run();
    }
}

platform::Result<std::string> IdentityStore::issueCode(const AuthorizationGrant& grant) {
    const std::string code = randomHex(32);
    purgeExpired("DELETE FROM idp_codes WHERE expires_at < ?");
    auto st = db_.prepare(
        "INSERT INTO idp_codes (code_hash, client_id, redirect_uri, challenge, nonce, scope, "
        "subject, expires_at) VALUES (?,?,?,?,?,?,?,?)");
    if (!st) return platform::Error{"cannot store the code"};
    // Only the hash goes into the row. The plain code exists just in the return value and cannot
    // be read back from the table later.
    st->bind(1, platform::codec::sha256Hex(code)).bind(2, grant.clientId);
    st->bind(3, grant.redirectUri).bind(4, grant.challenge).bind(5, grant.nonce);
    st->bind(6, grant.scope).bind(7, grant.subject).bind(8, grant.expiresAt);
    if (!st->run()) return platform::Error{"cannot store the code"};
    return code;
}

// Looks the code up by its hash, then deletes the row before the grant is returned, so a second
// call with the same code finds nothing. An unknown code and a database failure give the same
// empty result. Expiry is not compared here: it is handed back in `expiresAt` for the caller to
// check against the clock.
std::optional<AuthorizationGrant> IdentityStore::takeCode(std::string_view code) {
    const std::string hash = platform::codec::sha256Hex(code);
    auto st = db_.prepare(
        "SELECT client_id, redirect_uri, challenge, nonce, scope, subject, expires_at "
        "FROM idp_codes WHERE code_hash = ?");
    if (!st) return std::nullopt;
    st->bind(1, hash);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    // The values are matched by position, so the SELECT list, these indexes and the member order
    // of AuthorizationGrant must change together.
    AuthorizationGrant grant{st->text(0), st->text(1), st->text(2), st->text(3),
                             st->text(4), st->text(5), st->int64(6)};
    st->reset();
    auto spend = db_.prepare("DELETE FROM idp_codes WHERE code_hash = ?");
    if (!spend) return std::nullopt;
    spend->bind(1, hash);
    // A code that cannot be spent is not handed out.
    if (!spend->run()) return std::nullopt;
    return grant;
}

// `expiresAt` is an absolute time on the same scale as clock_, not a lifetime, since both the
// purge and the later lookup compare it with clock_().
platform::Result<std::string> IdentityStore::issueAccessToken(std::string_view subject,
                                                              std::string_view clientId,
                                                              std::int64_t expiresAt) {
    const std::string token = randomHex(32);
    purgeExpired("DELETE FROM idp_access_tokens WHERE expires_at < ?");
    auto st = db_.prepare(
        "INSERT INTO idp_access_tokens (token_hash, subject, client_id, expires_at) "
        "VALUES (?,?,?,?)");
    if (!st) return platform::Error{"cannot store the token"};
    st->bind(1, platform::codec::sha256Hex(token)).bind(2, subject).bind(3, clientId);
    st->bind(4, expiresAt);
    if (!st->run()) return platform::Error{"cannot store the token"};
    return token;
}

std::optional<std::string> IdentityStore::subjectOfAccessToken(std::string_view token) {
    // Overlong input is turned away before any hashing or query: 200 characters pass, 201 do not.
    if (token.empty() || token.size() > 200) return std::nullopt;
    auto st = db_.prepare(
        "SELECT subject FROM idp_access_tokens WHERE token_hash = ? AND expires_at > ?");
    if (!st) return std::nullopt;
    // A token is dead from the very moment of its expiry. With expires_at 5000 it is refused at
    // 5000, while the purge, which tests for less than, removes the row from 5001 on.
    st->bind(1, platform::codec::sha256Hex(token)).bind(2, clock_());
    if (st->step() != Statement::Step::Row) return std::nullopt;
    std::string subject = st->text(0);
    st->reset();
    return subject;
}

}  // namespace server::web
