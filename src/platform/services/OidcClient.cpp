/*
 * Carries one browser sign-in from discovery to checked tokens. The steps run in a fixed order,
 * `discover`, `openBrowser`, `redirected`, `exchange`, `tokensArrived`, each started by the answer
 * to the one before, and they share their state through `flow_`. A failure at any step goes to
 * `finish`, which ends the flow and reports it. A callback first checks that the client is alive
 * and that a flow is still open, because either may have ended while it waited.
 */
#include "platform/services/OidcClient.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Hash.h"
#include "platform/codec/Hex.h"
#include "platform/codec/Jws.h"
#include "platform/codec/Random.h"
#include "platform/core/Log.h"

namespace platform::services {

namespace {

using Kind = OidcError::Kind;

OidcError failure(Kind kind, std::string message) {
    return OidcError{kind, std::move(message)};
}

using platform::codec::textMember;

// The first match wins. A missing key and an empty value both give an empty text, and the callers
// treat them alike.
std::string valueOf(const io::QueryPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs) {
        if (k == key) return v;
    }
    return {};
}

// Serves both as the query of the authorization address and as the body of the token request: {a:
// 1, b: 2} gives "a=1&b=2". Encoding keeps a "&" or "=" inside a value from splitting it.
std::string formBody(const io::QueryPairs& pairs) {
    std::string body;
    for (const auto& [key, value] : pairs) {
        if (!body.empty()) body += '&';
        body += platform::codec::percentEncoded(key) + "=" + platform::codec::percentEncoded(value);
    }
    return body;
}

// The reply's JSON object, or an error naming the failure.
Result<Json> jsonOf(const io::HttpResponse& response) {
    if (response.transportError) return Error{*response.transportError};
    auto json = platform::codec::parseJson(response.body);
    // An error status with a JSON object in its body passes as a success here, which lets
    // `tokensArrived` read the provider's own error text. Callers must check the status or the
    // members they need.
    if (!json || !json->is_object()) return Error{"HTTP " + response.statusText};
    return std::move(*json);
}

// OpenID Connect allows "aud" to be one text or a list. For client "app", both "app" and ["web",
// "app"] hold; other types, and list entries that are not text, do not match.
bool audienceHolds(const Json& aud, const std::string& clientId) {
    if (aud.is_string()) return aud.get<std::string>() == clientId;
    if (!aud.is_array()) return false;
    for (const auto& a : aud) {
        if (a.is_string() && a.get<std::string>() == clientId) return true;
    }
    return false;
}

}  // namespace

// The state of one sign-in, and its existence is what makes the client busy. `state` and
// `verifier` are drawn anew with each flow, so an answer to an earlier sign-in does not match a
// later one.
struct OidcClient::Flow {
    OidcSettings settings;
    std::string nonce;
    std::string state = randomText();
    std::string verifier = randomText();
    Done done;
    std::unique_ptr<io::LoopbackRedirect> redirect;
    std::string redirectUri;
    Endpoints endpoints;
    // 0 means no request is waiting. The response callbacks set it back to 0, so `cancel` does not
    // try to stop a finished request.
    io::HttpClient::RequestId request = 0;
};

std::string OidcClient::randomText() {
    // 32 bytes are 256 bits, at 6 bits a character 43 characters without padding, the shortest
    // verifier PKCE allows. Fewer bytes would make it too short.
    return platform::codec::base64UrlEncode(platform::codec::randomBytes(32));
}

OidcClient::OidcClient(Services services) : services_(services) {}

OidcClient::~OidcClient() {
    cancel();
}

void OidcClient::cancel() {
    // The request is stopped before the flow goes, since its id is kept there. Destroying the flow
    // also releases the listener.
    if (flow_ && flow_->request) services_.http.cancel(flow_->request);
    flow_.reset();
}

void OidcClient::finish(OidcOutcome outcome) {
    // The flow is taken out before `done` runs, so the callback finds the client idle and may
    // start the next sign-in at once. After `finish`, references into the old flow are dangling,
    // so callers return straight away.
    std::unique_ptr<Flow> flow = std::move(flow_);
    if (flow && flow->done) flow->done(std::move(outcome));
}

void OidcClient::signIn(OidcSettings settings, std::string nonce, Done done) {
    // A second call is refused through its own `done`; the open sign-in goes on untouched.
    if (flow_) {
        if (done) done(failure(Kind::Configuration, "A sign-in is already open."));
        return;
    }
    if (settings.issuer.empty() || settings.clientId.empty()) {
        if (done) done(failure(Kind::Configuration, "The sign-in service is not set up."));
        return;
    }
    // The flow must be filled in before `discover`, which may go on to open the browser within
    // this same call.
    flow_ = std::make_unique<Flow>();
    flow_->settings = std::move(settings);
    flow_->nonce = std::move(nonce);
    flow_->done = std::move(done);
    discover(flow_->settings.issuer, [this](const Endpoints* endpoints) {
        if (!endpoints) return;  // finished with the failure already
        openBrowser(*endpoints);
    });
}

void OidcClient::discover(const std::string& issuer, std::function<void(const Endpoints*)> then) {
    // For a known issuer `then` runs before `discover` returns. Just documents that passed the
    // checks below are kept, so a failed discovery is tried again next time.
    if (auto known = endpoints_.find(issuer); known != endpoints_.end())
        return then(&known->second);
    io::HttpRequest request;
    request.url = issuer + "/.well-known/openid-configuration";
    request.headers = {{"Accept", "application/json"}};
    flow_->request = services_.http.send(
        std::move(request), [this, issuer, then, alive = std::weak_ptr<bool>(alive_)](
                                const io::HttpResponse& response) {
            if (alive.expired() || !flow_) return;
            flow_->request = 0;
            auto document = jsonOf(response);
            if (!document) return finish(failure(Kind::Network, document.error()));
            Endpoints endpoints{textMember(*document, "authorization_endpoint"),
                                textMember(*document, "token_endpoint")};
            // The document must name the very issuer that was asked. The comparison is exact, so a
            // trailing "/" on one side alone fails it.
            if (endpoints.authorization.empty() || endpoints.token.empty() ||
                textMember(*document, "issuer") != issuer)
                return finish(failure(Kind::Provider, "The sign-in service is not usable."));
            // Entries of a `std::map` stay in place when others are added, so the pointer handed
            // on stays valid.
            then(&(endpoints_[issuer] = std::move(endpoints)));
        });
}

void OidcClient::openBrowser(const Endpoints& endpoints) {
    Flow& flow = *flow_;
    flow.endpoints = endpoints;
    // The listener starts before the browser because the request must carry its redirect address,
    // and the provider may answer as soon as the page opens.
    auto listener = io::LoopbackRedirect::listen(
        services_.loop, "/oauth2redirect", flow.settings.timeout,
        [this, alive = std::weak_ptr<bool>(alive_)](Result<io::QueryPairs> query) {
            if (!alive.expired() && flow_) redirected(query);
        });
    if (!listener) return finish(failure(Kind::Configuration, listener.error()));
    flow.redirect = std::move(*listener);
    flow.redirectUri = flow.redirect->redirectUri();
    // The browser request carries just the hash of the verifier. The verifier itself goes out in
    // `exchange`, which lets the provider tie the code to the client that asked for it.
    const auto challenge = platform::codec::base64UrlEncode(
        platform::codec::sha256(platform::codec::bytesOf(flow.verifier)));
    const io::QueryPairs query = {{"response_type", "code"},
                                  {"client_id", flow.settings.clientId},
                                  {"redirect_uri", flow.redirectUri},
                                  {"scope", flow.settings.scope},
                                  {"state", flow.state},
                                  {"nonce", flow.nonce},
                                  {"code_challenge", challenge},
                                  {"code_challenge_method", "S256"}};
    // An endpoint ending in "/auth" continues with "?response_type=code"; one that already has a
    // query, such as "/auth?p=1", continues with "&".
    const char joiner = endpoints.authorization.find('?') == std::string::npos ? '?' : '&';
    if (Status opened = services_.browser.open(endpoints.authorization + joiner + formBody(query));
        !opened)
        finish(failure(Kind::Configuration, "The browser could not be opened: " + opened.error()));
}

void OidcClient::redirected(const Result<io::QueryPairs>& query) {
    flow_->redirect.reset();
    // No redirect came, for instance because the time ran out, and that counts as the player
    // cancelling.
    if (!query) return finish(failure(Kind::Cancelled, query.error()));
    // The state is compared before the rest of the answer is read, so an error or code from
    // another sign-in is not taken for this one's.
    if (valueOf(*query, "state") != flow_->state)
        return finish(failure(Kind::Provider, "The sign-in answer was not for this app."));
    if (const std::string error = valueOf(*query, "error"); !error.empty()) {
        const std::string description = valueOf(*query, "error_description");
        // "access_denied" is the standard code for a refusal on the sign-in page, hence a cancel.
        // Other codes are provider errors, shown by their description or, without one, by the
        // code.
        return finish(failure(error == "access_denied" ? Kind::Cancelled : Kind::Provider,
                              description.empty() ? error : description));
    }
    const std::string code = valueOf(*query, "code");
    if (code.empty()) return finish(failure(Kind::Provider, "The sign-in answer had no code."));
    exchange(code);
}

void OidcClient::exchange(const std::string& code) {
    Flow& flow = *flow_;
    io::HttpRequest request;
    request.method = io::HttpMethod::Post;
    request.url = flow.endpoints.token;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept", "application/json"}};
    // The redirect address must repeat the one from the browser request, as the provider compares
    // them. That is why the flow keeps the text after the listener is gone.
    request.body = formBody({{"grant_type", "authorization_code"},
                             {"code", code},
                             {"redirect_uri", flow.redirectUri},
                             {"client_id", flow.settings.clientId},
                             {"code_verifier", flow.verifier}});
    flow.request = services_.http.send(
        std::move(request),
        [this, alive = std::weak_ptr<bool>(alive_)](const io::HttpResponse& response) {
            if (alive.expired() || !flow_) return;
            flow_->request = 0;
            tokensArrived(response);
        });
}

void OidcClient::tokensArrived(const io::HttpResponse& response) {
    auto reply = jsonOf(response);
    if (!reply) {
        // An unreadable reply counts as a network error just when the transfer itself failed;
        // otherwise the provider did answer, but not with a JSON object.
        return finish(
            failure(response.transportError ? Kind::Network : Kind::Provider, reply.error()));
    }
    if (response.status != 200) {
        const std::string description = textMember(*reply, "error_description");
        return finish(failure(Kind::Provider,
                              description.empty() ? textMember(*reply, "error") : description));
    }
    OidcTokens tokens;
    tokens.idToken = textMember(*reply, "id_token");
    tokens.accessToken = textMember(*reply, "access_token");
    auto jws = platform::codec::readCompactJws(tokens.idToken);
    if (!jws) return finish(failure(Kind::Provider, jws.error()));
    const Flow& flow = *flow_;
    const auto aud = jws->payload.find("aud");
    // The order matters: "aud" must be known to exist before its iterator is read. The nonce ties
    // the ID token to this sign-in, so a token issued for another one is refused.
    if (textMember(jws->payload, "iss") != flow.settings.issuer || aud == jws->payload.end() ||
        !audienceHolds(*aud, flow.settings.clientId) ||
        textMember(jws->payload, "nonce") != flow.nonce)
        return finish(failure(Kind::Provider, "The sign-in answer was not for this app."));
    // The payload is moved out last, since the checks above still read from it.
    tokens.claims = std::move(jws->payload);
    tokens.nonce = flow.nonce;
    finish(std::move(tokens));
}

}  // namespace platform::services
