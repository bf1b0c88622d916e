/*
 * Starts Google sign-ins and reports their outcome through one static event. Each sign-in first
 * rewrites the shared `configuration` and hands it to the service, then passes a completion that
 * moves the finished task to the main queue, where `completed` turns it into an event.
 */
#include "account/GoogleSigninManager.h"

#include "platform/core/Log.h"

namespace LudoGame {

using platform::services::GoogleSignInTask;

GoogleSigninManager::GoogleSigninManager(platform::FrameLoop& loop,
                                         platform::services::GoogleSignIn& service,
                                         std::string clientId)
    : webClientId(std::move(clientId)), loop_(loop), service_(service) {
    Instance = this;
}

GoogleSigninManager::~GoogleSigninManager() {
    // Clears the pointer only if it still names this object, so a manager constructed later stays
    // registered.
    if (Instance == this) Instance = nullptr;
}

// Runs before every sign-in, since a games sign-in leaves other flags in `configuration` than a
// normal one needs.
void GoogleSigninManager::configure(bool gameSignIn, bool idToken) {
    configuration.webClientId = webClientId;
    configuration.requestEmail = true;
    configuration.requestProfile = true;
    configuration.requestIdToken = idToken;
    configuration.useGameSignIn = gameSignIn;
    configuration.nonce = platform::services::OidcClient::randomText();
    service_.configure(configuration);
}

void GoogleSigninManager::start() {
    configure(false, true);
}

// The task may end on the service's own thread: the screens hear of it on
// the main thread.
platform::services::GoogleSignIn::Completion GoogleSigninManager::onMainThread() {
    return [this, alive = std::weak_ptr<bool>(alive_)](const GoogleSignInTask& task) {
        // The task is copied into the queued step because the reference is only good during the
        // completion. `alive` is tested when the step runs, as the manager may be destroyed while
        // it waits in the queue.
        loop_.mainQueue().post([this, alive, task] {
            if (!alive.expired()) completed(task);
        });
    };
}

void GoogleSigninManager::OnSignIn() {
    configure(false, true);
    service_.signIn(onMainThread());
}

void GoogleSigninManager::OnSignInSilently() {
    configure(false, true);
    service_.signInSilently(onMainThread());
}

void GoogleSigninManager::OnGamesSignIn() {
    // A games sign-in asks for no ID token, unlike the other two ways.
    configure(true, false);
    service_.signIn(onMainThread());
}

void GoogleSigninManager::OnSignOut() {
    platform::Log::info("google: sign out");
    service_.signOut();
}

void GoogleSigninManager::OnDisconnect() {
    platform::Log::info("google: disconnect");
    service_.disconnect();
}

// A fault is tested before a cancel, and a cancel before a result, so one task raises at most one
// event. Of several inner errors only the first is reported.
void GoogleSigninManager::completed(const GoogleSignInTask& task) {
    if (task.IsFaulted) {
        if (task.InnerExceptions.empty()) return;
        const auto& error = task.InnerExceptions.front();
        OnGoogleSignInEvent.raise(
            std::nullopt,
            "Got Error: " + std::string(statusName(error.Status)) + " " + error.Message);
    } else if (task.IsCanceled) {
        OnGoogleSignInEvent.raise(std::nullopt, std::string(kCancelled));
    } else if (task.Result) {
        OnGoogleSignInEvent.raise(task.Result, "");
    }
}

}  // namespace LudoGame
