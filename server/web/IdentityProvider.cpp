/*
 * Runs a small OpenID Connect sign-in service using the authorization-code flow with PKCE. A
 * request is checked, shown as a sign-in page whose hidden fields carry it along, and checked
 * again when the form comes back; the chosen account then yields a code, sent to the app by
 * redirect. The app trades that code once for an ID token and an access token, and the access
 * token opens the profile and friends replies. Codes, tokens and accounts live in `store_`, which
 * is used only with `mutex_` held; checking a request needs no lock, as it reads only the
 * configured client ids.
 */
#include "server/web/IdentityProvider.h"

#include <algorithm>
#include <charconv>

#include "platform/codec/Base64.h"
#include "platform/codec/Hash.h"
#include "platform/codec/Hex.h"
#include "platform/core/Log.h"
#include "server/web/Pages.h"

namespace server::web {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";

// Returns the first pair of that name, or null, so a caller can tell a missing parameter from an
// empty one. The pointer is into `pairs` and lives no longer than it.
const std::string* param(const Pairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs) {
        if (k == key) return &v;
    }
    return nullptr;
}

// A missing parameter reads as empty text, so the checks below treat missing and empty alike.
std::string value(const Pairs& pairs, std::string_view key) {
    const std::string* found = param(pairs, key);
    return found ? *found : std::string();
}

bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// RFC 7636: 43 to 128 unreserved characters (challenge and verifier alike).
bool pkceText(std::string_view text) {
    return text.size() >= 43 && text.size() <= 128 &&
           std::all_of(text.begin(), text.end(), unreserved);
}

// Printable ASCII without spaces, up to `limit`.
bool plainText(std::string_view text, std::size_t limit) {
    // Bytes above 0x7f fail whether char is signed (they are negative) or unsigned (they are too
    // large). Empty text passes, so callers that need a value test for that themselves.
    return text.size() <= limit && std::all_of(text.begin(), text.end(), [](char c) {
               return c > ' ' && c < 0x7f && c != '"' && c != '<' && c != '>';
           });
}

// RFC 8252 7.3: the loopback address as an IP literal, any port, a path.
bool loopbackRedirect(std::string_view uri) {
    if (uri.size() > 300 || !plainText(uri, 300) || uri.find('#') != std::string_view::npos)
        return false;
    std::string_view rest;
    for (std::string_view start : {"http://127.0.0.1:", "http://[::1]:"}) {
        if (uri.substr(0, start.size()) == start) rest = uri.substr(start.size());
    }
    if (rest.empty()) return false;
    // `digits` is the length of the port, 4 for "8123/cb". No digits, no character after them, or
    // one other than a slash is refused; at most five digits also keeps the number within an int,
    // and 70000 then fails the range test below.
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || digits > 5 || rest[digits] != '/')
        return false;
    int port = 0;
    std::from_chars(rest.data(), rest.data() + digits, port);
    return port > 0 && port <= 65535;
}

// Compares whole space-separated words, so "openid2" does not count as "openid". In "openid email"
// the words start at 0 and 7; `at` then becomes 13, past the size of 12, and the loop ends.
bool hasScope(std::string_view scope, std::string_view wanted) {
    std::size_t at = 0;
    while (at <= scope.size()) {
        std::size_t end = scope.find(' ', at);
        if (end == std::string_view::npos) end = scope.size();
        if (scope.substr(at, end - at) == wanted) return true;
        at = end + 1;
    }
    return false;
}

PageReply jsonReply(int status, const Json& body) {
    return {status, kJson, platform::codec::writeCompact(body), {}};
}

PageReply tokenError(std::string_view error, std::string_view description) {
    Json j = Json::object();
    j["error"] = error;
    j["error_description"] = description;
    return jsonReply(400, j);
}

// The Graph API's answer to a bad access token.
PageReply graphError() {
    Json inner = Json::object();
    inner["message"] = "Invalid OAuth access token.";
    inner["type"] = "OAuthException";
    inner["code"] = 190;
    Json j = Json::object();
    j["error"] = std::move(inner);
    return jsonReply(401, j);
}

std::vector<std::string> fieldList(std::string_view fields) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= fields.size()) {
        std::size_t end = fields.find(',', at);
        if (end == std::string_view::npos) end = fields.size();
        // Empty entries are dropped: "id,,name" gives two fields, and an empty text gives none.
        if (end > at) out.emplace_back(fields.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Only the names tested here can appear in the reply; an unknown field is ignored without an
// error.
Json personJson(const Identity& person, const std::vector<std::string>& fields) {
    Json j = Json::object();
    for (const auto& field : fields) {
        if (field == "id") j["id"] = person.subject;
        if (field == "name") j["name"] = person.name();
        if (field == "first_name") j["first_name"] = person.firstName;
        if (field == "last_name") j["last_name"] = person.lastName;
        if (field == "email") j["email"] = person.email;
    }
    return j;
}

}  // namespace

// An authorization request that has passed `checkRequest`. The names in `pairs()` must stay those
// that `checkRequest` reads, since the sign-in form brings them back to it; the response type and
// challenge method are constants because no other value gets through.
struct IdentityProvider::Request {
    std::string clientId;
    std::string redirectUri;
    std::string scope;
    std::string state;
    std::string nonce;
    std::string challenge;

    // The request again, for the hidden fields of the sign-in page.
    Pairs pairs() const {
        return {{"response_type", "code"},
                {"client_id", clientId},
                {"redirect_uri", redirectUri},
                {"scope", scope},
                {"state", state},
                {"nonce", nonce},
                {"code_challenge", challenge},
                {"code_challenge_method", "S256"}};
    }
};

// `store_` is built from `*db_` and `clock_`, so both must be declared before it in the class:
// members are initialised in the order of declaration, not of this list.
IdentityProvider::IdentityProvider(std::unique_ptr<Database> db, SigningKey key, std::string issuer,
                                   ProviderClients clients, WallClock clock)
    : db_(std::move(db)),
      key_(std::move(key)),
      issuer_(std::move(issuer)),
      clients_(std::move(clients)),
      clock_(std::move(clock)),
      store_(*db_, clock_) {
    // The key set is built once here, and `jwks()` only reads it, so that needs no lock.
    keySet_ = Json::object();
    keySet_["keys"] = Json::array({key_.publicJwk()});
    std::lock_guard lock(mutex_);
    store_.seedDefaults();
}

// What is announced here must match what the other methods accept: `checkRequest` takes only
// "code" and S256, and `issueIdToken` signs with ES256. The issuer is the same string that `token`
// puts in the `iss` claim, which a verifier compares exactly.
PageReply IdentityProvider::discovery() const {
    Json j = Json::object();
    j["issuer"] = issuer_;
    j["authorization_endpoint"] = issuer_ + "/authorize";
    j["token_endpoint"] = issuer_ + "/token";
    j["jwks_uri"] = issuer_ + "/jwks";
    j["userinfo_endpoint"] = issuer_ + "/me";
    j["response_types_supported"] = Json::array({"code"});
    j["subject_types_supported"] = Json::array({"public"});
    j["id_token_signing_alg_values_supported"] = Json::array({"ES256"});
    j["code_challenge_methods_supported"] = Json::array({"S256"});
    j["scopes_supported"] = Json::array({"openid", "email", "profile", "public_profile"});
    j["token_endpoint_auth_methods_supported"] = Json::array({"none"});
    return jsonReply(200, j);
}

PageReply IdentityProvider::jwks() const {
    return jsonReply(200, keySet_);
}

// Gives back the request's fields or a message for the user. Callers show a failure on a page of
// their own and do not redirect, because the return address may be the very thing that was
// refused.
platform::Result<IdentityProvider::Request> IdentityProvider::checkRequest(
    const Pairs& params) const {
    Request r;
    r.clientId = value(params, "client_id");
    if (r.clientId.empty() ||
        (r.clientId != clients_.googleClientId && r.clientId != clients_.facebookAppId))
        return platform::Error{"The app is not known to this sign-in service."};
    r.redirectUri = value(params, "redirect_uri");
    if (!loopbackRedirect(r.redirectUri))
        return platform::Error{"The app's return address is not a loopback address."};
    if (value(params, "response_type") != "code")
        return platform::Error{"Only the authorization-code flow is offered."};
    r.scope = value(params, "scope");
    if (!hasScope(r.scope, "openid") || r.scope.size() > 200)
        return platform::Error{"The request does not ask for an OpenID Connect sign-in."};
    r.challenge = value(params, "code_challenge");
    // An S256 challenge is 43 characters long: 32 hash bytes are 256 bits, at 6 bits a character,
    // without padding. That just meets the lower limit of `pkceText`.
    if (!pkceText(r.challenge) || value(params, "code_challenge_method") != "S256")
        return platform::Error{"The request has no PKCE code challenge (S256)."};
    r.nonce = value(params, "nonce");
    if (r.nonce.empty() || !plainText(r.nonce, 200))
        return platform::Error{"The request has no nonce."};
    r.state = value(params, "state");
    // The state may be empty, unlike the nonce; `redirect` then leaves it out.
    if (!plainText(r.state, 500)) return platform::Error{"The request's state is not valid."};
    return r;
}

PageReply IdentityProvider::authorizePage(const Pairs& query) {
    auto request = checkRequest(query);
    if (!request) return {400, kHtml, signInRefusedPage(request.error()), {}};
    // `checkRequest` let through only the two configured ids, so whatever is not the Facebook one
    // is Google's.
    const std::string service = request->clientId == clients_.facebookAppId ? "Facebook" : "Google";
    std::lock_guard lock(mutex_);
    return {200, kHtml, signInPage(service, request->pairs(), store_.identities(), ""), {}};
}

PageReply IdentityProvider::redirect(const Request& request, const Pairs& parameters) const {
    std::string location = request.redirectUri;
    char joiner = location.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, text] : parameters) {
        location += joiner + key + "=" + platform::codec::percentEncoded(text);
        joiner = '&';
    }
    if (!request.state.empty())
        location +=
            std::string(1, joiner) + "state=" + platform::codec::percentEncoded(request.state);
    return {302, kHtml, signInRefusedPage("Returning to the app."), location};
}

// Handles the submitted sign-in form. The hidden fields come from the browser and may differ from
// what was sent, so the whole request is checked again. Cancel is looked at first, then create,
// and otherwise an existing account must have been chosen; a mistake in the last two shows the
// page again with the request kept.
PageReply IdentityProvider::authorizeChoice(const Pairs& form) {
    auto request = checkRequest(form);
    if (!request) return {400, kHtml, signInRefusedPage(request.error()), {}};
    if (param(form, "cancel"))
        return redirect(*request, {{"error", "access_denied"},
                                   {"error_description", "The sign-in was cancelled."}});
    const std::string service = request->clientId == clients_.facebookAppId ? "Facebook" : "Google";
    std::lock_guard lock(mutex_);
    std::optional<Identity> person;
    if (param(form, "create")) {
        auto made = store_.create(value(form, "first_name"), value(form, "last_name"),
                                  value(form, "email"));
        if (!made)
            return {400,
                    kHtml,
                    signInPage(service, request->pairs(), store_.identities(), made.error()),
                    {}};
        person = std::move(*made);
    } else {
        person = store_.identity(value(form, "subject"));
        if (!person)
            return {400,
                    kHtml,
                    signInPage(service, request->pairs(), store_.identities(),
                               "Please choose one of the accounts."),
                    {}};
    }
    // The fields are filled by position and nearly all are strings, so a swapped pair would still
    // compile. The grant ties the code to this client, return address and challenge, which `token`
    // compares later; the expiry is in milliseconds, like the clock.
    AuthorizationGrant grant{
        request->clientId, request->redirectUri, request->challenge,        request->nonce,
        request->scope,    person->subject,      clock_() + kCodeLifetimeMs};
    auto code = store_.issueCode(grant);
    if (!code) return redirect(*request, {{"error", "server_error"}});
    return redirect(*request, {{"code", *code}});
}

PageReply IdentityProvider::token(const Pairs& form) {
    if (value(form, "grant_type") != "authorization_code")
        return tokenError("unsupported_grant_type", "Only authorization codes are exchanged.");
    const std::string verifier = value(form, "code_verifier");
    std::lock_guard lock(mutex_);
    // Spent on first use, whatever follows, as a stolen code must not get a
    // second try.
    const auto grant = store_.takeCode(value(form, "code"));
    if (!grant || grant->expiresAt <= clock_())
        return tokenError("invalid_grant", "The code is unknown, used or expired.");
    // Both must be repeated exactly as in the authorization request, the return address with its
    // port included.
    if (value(form, "client_id") != grant->clientId ||
        value(form, "redirect_uri") != grant->redirectUri)
        return tokenError("invalid_grant", "The code was issued to another client.");
    // PKCE: the app sent the hash of its verifier at the start and shows the verifier itself now,
    // so a code alone is not enough to get tokens.
    const auto digest = platform::codec::sha256(platform::codec::bytesOf(verifier));
    if (!pkceText(verifier) || platform::codec::base64UrlEncode(digest) != grant->challenge)
        return tokenError("invalid_grant", "The code verifier does not match.");
    const auto person = store_.identity(grant->subject);
    if (!person) return tokenError("invalid_grant", "The account is gone.");

    // One clock reading serves both tokens, so they expire together. The claims are cut to whole
    // seconds (1700000000500 gives 1700000000), while the access token's expiry stays in
    // milliseconds.
    const std::int64_t now = clock_();
    IdClaims claims;
    claims.issuer = issuer_;
    claims.subject = person->subject;
    claims.audience = grant->clientId;
    claims.nonce = grant->nonce;
    claims.issuedAt = now / 1000;
    claims.expiresAt = (now + kTokenLifetimeMs) / 1000;
    claims.email = person->email;
    claims.emailVerified = true;
    claims.name = person->name();
    claims.givenName = person->firstName;
    claims.familyName = person->lastName;
    auto idToken = issueIdToken(key_, claims);
    auto access = store_.issueAccessToken(person->subject, grant->clientId, now + kTokenLifetimeMs);
    // The reply needs both tokens. After a failure the code is already spent, so the app must
    // start a new sign-in.
    if (!idToken || !access) {
        platform::Log::error("identity provider: cannot issue tokens");
        return tokenError("server_error", "The tokens could not be made.");
    }
    Json j = Json::object();
    j["access_token"] = *access;
    j["token_type"] = "Bearer";
    j["expires_in"] = kTokenLifetimeMs / 1000;
    j["id_token"] = *idToken;
    j["scope"] = grant->scope;
    return jsonReply(200, j);
}

// Finds the account behind an Authorization header, or nothing when the scheme, the token or the
// account is missing. Takes no lock itself: the caller must hold `mutex_`. The scheme is compared
// with regard to case.
std::optional<Identity> IdentityProvider::bearer(std::string_view authorization) {
    constexpr std::string_view kBearer = "Bearer ";
    if (authorization.substr(0, kBearer.size()) != kBearer) return std::nullopt;
    const auto subject = store_.subjectOfAccessToken(authorization.substr(kBearer.size()));
    if (!subject) return std::nullopt;
    return store_.identity(*subject);
}

PageReply IdentityProvider::me(std::string_view authorization, const Pairs& query) {
    std::lock_guard lock(mutex_);
    const auto person = bearer(authorization);
    if (!person) return graphError();
    const std::string* fields = param(query, "fields");
    // Without `fields` the reply has id and name; an empty `fields` gives an empty object.
    return jsonReply(200, personJson(*person, fieldList(fields ? *fields : "id,name")));
}

PageReply IdentityProvider::friends(std::string_view authorization, const Pairs& query) {
    std::lock_guard lock(mutex_);
    const auto person = bearer(authorization);
    if (!person) return graphError();
    // "limit" may carry more after its number ("5000,fields=id,name").
    const std::string limitText = value(query, "limit");
    int limit = 25;
    // Reads the leading number and ignores the rest, so "5000,fields=id,name" gives 5000, cut to
    // 50 below. Text without a leading number, or a number too large for an int, leaves the 25 in
    // place; a negative one becomes 0.
    std::from_chars(limitText.data(), limitText.data() + limitText.size(), limit);
    limit = std::clamp(limit, 0, 50);
    Json data = Json::array();
    // One more than the limit is asked for, because the signed-in person may be in the list and is
    // skipped. If not, the size test drops the extra entry, and with a limit of 0 it drops
    // everything.
    for (const auto& other : store_.identities(limit + 1)) {
        if (other.subject != person->subject && static_cast<int>(data.size()) < limit)
            data.push_back(personJson(other, {"id", "name"}));
    }
    Json summary = Json::object();
    summary["total_count"] = data.size();
    Json j = Json::object();
    j["data"] = std::move(data);
    j["summary"] = std::move(summary);
    return jsonReply(200, j);
}

}  // namespace server::web
