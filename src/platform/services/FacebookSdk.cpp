/*
 * Runs logins and Graph requests against an OpenID Connect provider. A login goes through
 * `OidcClient` and leaves its access token in `token_`; from then on `API` can send requests with
 * that token, until `LogOut` clears it. Callbacks that arrive later hold a weak reference to
 * `alive_` and do nothing once this object is gone.
 */
#include "platform/services/FacebookSdk.h"

#include "platform/core/Log.h"

namespace platform::services {

DesktopFacebookSdk::DesktopFacebookSdk(Services services, std::string issuer, std::string appId)
    : services_(services), issuer_(std::move(issuer)), appId_(std::move(appId)) {}

DesktopFacebookSdk::~DesktopFacebookSdk() = default;

void DesktopFacebookSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    // The login opens the system browser beside the app, which never covers
    // it: the visibility callback has nothing to report here.
    initialized_ = !issuer_.empty() && !appId_.empty();
    if (!initialized_) Log::warning("facebook: not set up (no identity provider or app id)");
    // Completion is reported even when the set-up is missing, so the caller has to ask
    // `IsInitialized` for the result. It is posted to the main queue and so does not run inside
    // `Init`.
    if (onInitComplete) {
        services_.loop.mainQueue().post([onInitComplete, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) onInitComplete();
        });
    }
}

void DesktopFacebookSdk::ActivateApp() {
    Log::info("facebook: app activated");
}

void DesktopFacebookSdk::LogInWithReadPermissions(
    std::vector<std::string> permissions, std::function<void(const FacebookLoginResult&)> done) {
    // The permissions become OpenID scopes after the required "openid": {"email", "friends"} gives
    // "openid email friends".
    std::string scope = "openid";
    for (const auto& p : permissions) scope += " " + p;
    services_.oidc.signIn(
        {issuer_, appId_, scope}, OidcClient::randomText(),
        [this, done, alive = std::weak_ptr<bool>(alive_)](OidcOutcome outcome) {
            if (alive.expired()) return;
            FacebookLoginResult result;
            if (const auto* error = std::get_if<OidcError>(&outcome)) {
                // A cancelled login carries a message in `Error` too, so test `Cancelled` first. A
                // login that fails leaves an earlier `token_` as it was.
                result.Cancelled = error->kind == OidcError::Kind::Cancelled;
                result.Error = error->message;
            } else {
                const auto& tokens = std::get<OidcTokens>(outcome);
                const auto sub = tokens.claims.find("sub");
                // A "sub" claim that is absent or not text gives an empty `UserId`; the login
                // still succeeds.
                token_ = FacebookAccessToken{
                    tokens.accessToken,
                    sub != tokens.claims.end() && sub->is_string() ? sub->get<std::string>() : ""};
                result.AccessToken = token_;
                result.AuthenticationToken = tokens.idToken;
            }
            if (done) done(result);
        });
}

void DesktopFacebookSdk::API(const std::string& path,
                             std::function<void(const FacebookGraphResult&)> done) {
    // Without a token nothing is sent, and `done` is called before `API` returns.
    if (!token_) {
        if (done) done({"", "No Facebook user is logged in."});
        return;
    }
    io::HttpRequest request;
    request.url = issuer_ + path;
    request.headers = {{"Authorization", "Bearer " + token_->TokenString},
                       {"Accept", "application/json"}};
    services_.http.send(std::move(request), [done, alive = std::weak_ptr<bool>(alive_)](
                                                const io::HttpResponse& response) {
        if (alive.expired() || !done) return;
        FacebookGraphResult result;
        if (response.transportError) {
            result.Error = *response.transportError;
        } else if (response.status >= 400) {
            auto json = platform::codec::parseJson(response.body);
            // The types are checked from the outside in before the text is read. A 400 with
            // {"error":{"message":"bad"}} reports "bad"; a body of another shape falls back to the
            // HTTP status.
            const bool described = json && json->is_object() && (*json)["error"].is_object() &&
                                   (*json)["error"]["message"].is_string();
            result.Error = described ? (*json)["error"]["message"].get<std::string>()
                                     : "HTTP " + response.statusText;
        } else {
            result.RawResult = response.body;
        }
        done(result);
    });
}

void DesktopFacebookSdk::LogOut() {
    // The token goes first, then a login still open is dropped without its `done` being called, so
    // it cannot set `token_` again.
    token_.reset();
    services_.oidc.cancel();
}

}  // namespace platform::services
