/*
 * Turns the outcome of an OpenID Connect sign-in into the task shape of the Google plug-in.
 * `signIn` builds its request from the stored configuration, so `configure` has to come first, and
 * the answer from `OidcClient` is mapped to a user, a cancel or a fault with a status code.
 * Refusals that need no browser complete at once, inside the call.
 */
#include "platform/services/GoogleSignIn.h"

namespace platform::services {

namespace {

// Builds a task with one inner error and no `Result`, so callers can read the status from the
// first entry.
GoogleSignInTask faulted(GoogleSignInStatusCode status, std::string message) {
    GoogleSignInTask task;
    task.IsFaulted = true;
    task.InnerExceptions.push_back({status, std::move(message)});
    return task;
}

std::string claim(const Json& claims, const char* key) {
    return platform::codec::textMember(claims, key);
}

}  // namespace

std::string_view statusName(GoogleSignInStatusCode code) {
    switch (code) {
        case GoogleSignInStatusCode::SUCCESS:
            return "SUCCESS";
        case GoogleSignInStatusCode::SIGN_IN_REQUIRED:
            return "SIGN_IN_REQUIRED";
        case GoogleSignInStatusCode::NETWORK_ERROR:
            return "NETWORK_ERROR";
        case GoogleSignInStatusCode::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case GoogleSignInStatusCode::DEVELOPER_ERROR:
            return "DEVELOPER_ERROR";
        case GoogleSignInStatusCode::CANCELED:
            return "CANCELED";
    }
    // Reached for a number outside the enum, which a cast can produce. Leaving out a `default`
    // lets the compiler warn when a new code has no case.
    return "ERROR";
}

void DesktopGoogleSignIn::signIn(Completion completion) {
    // The provider needs a client id, so an empty one ends here as a set-up fault before a browser
    // opens.
    if (configuration_.webClientId.empty()) {
        if (completion)
            completion(faulted(GoogleSignInStatusCode::DEVELOPER_ERROR,
                               "Google sign-in is not set up (no web client id)."));
        return;
    }
    // With both flags set the scope is "openid email profile"; with neither it is "openid", and
    // the provider may then leave out the name, email and picture claims.
    std::string scope = "openid";
    if (configuration_.requestEmail) scope += " email";
    if (configuration_.requestProfile) scope += " profile";
    // Settings and nonce are passed by value, so a later `configure` does not change a sign-in
    // that is already open.
    oidc_.signIn({issuer_, configuration_.webClientId, scope}, configuration_.nonce,
                 [completion](OidcOutcome outcome) {
                     if (!completion) return;
                     if (const auto* error = std::get_if<OidcError>(&outcome)) {
                         using Kind = OidcError::Kind;
                         // A cancel is not a fault: the task has `IsCanceled` set and no inner
                         // errors, so it must return before the status mapping.
                         if (error->kind == Kind::Cancelled) {
                             GoogleSignInTask task;
                             task.IsCanceled = true;
                             return completion(task);
                         }
                         // What remains besides network and configuration errors is a refusal or
                         // bad answer from the provider, reported as INTERNAL_ERROR.
                         const auto status = error->kind == Kind::Network
                                                 ? GoogleSignInStatusCode::NETWORK_ERROR
                                             : error->kind == Kind::Configuration
                                                 ? GoogleSignInStatusCode::DEVELOPER_ERROR
                                                 : GoogleSignInStatusCode::INTERNAL_ERROR;
                         return completion(faulted(status, error->message));
                     }
                     const auto& tokens = std::get<OidcTokens>(outcome);
                     // `AuthCode` stays empty, because `OidcClient` has already traded the code
                     // for the tokens.
                     GoogleSignInUser user;
                     user.DisplayName = claim(tokens.claims, "name");
                     user.Email = claim(tokens.claims, "email");
                     user.IdToken = tokens.idToken;
                     user.ImageUrl = claim(tokens.claims, "picture");
                     user.UserId = claim(tokens.claims, "sub");
                     user.Nonce = tokens.nonce;
                     GoogleSignInTask task;
                     task.Result = std::move(user);
                     completion(task);
                 });
}

void DesktopGoogleSignIn::signInSilently(Completion completion) {
    if (completion)
        completion(faulted(GoogleSignInStatusCode::SIGN_IN_REQUIRED, "Sign in required."));
}

void DesktopGoogleSignIn::signOut() {
    // The provider keeps no session of the app's: dropping a sign-in that
    // is still open is all there is to undo.
    oidc_.cancel();
}

}  // namespace platform::services
