#pragma once
// The app's side of Google Sign-In: configures the service (e-mail, ID
// token and profile, the app's web client id, game sign-in off) and turns
// each sign-in task into one `OnGoogleSignInEvent`, raised on the main
// thread: the user, or an error text ("Got Error: <status> <message>" for
// a fault, "User Canceled google signin!" for a cancel). A faulted task
// without inner errors raises nothing. A fresh nonce goes into every
// sign-in. One instance, made by the app and kept for the run
// (`GoogleSigninManager::Instance`). Main thread only; the service's
// completions may come on any thread.

#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/services/GoogleSignIn.h"

namespace LudoGame {

using platform::services::GoogleSignInUser;

class GoogleSigninManager {
  public:
    static inline GoogleSigninManager* Instance = nullptr;
    static GoogleSigninManager* getInstance() { return Instance; }

    static constexpr std::string_view kCancelled = "User Canceled google signin!";

    // (user, error): exactly one is present.
    static inline platform::Event<const std::optional<GoogleSignInUser>&, const std::string&>
        OnGoogleSignInEvent;

    GoogleSigninManager(platform::FrameLoop& loop, platform::services::GoogleSignIn& service,
                        std::string webClientId);
    ~GoogleSigninManager();
    GoogleSigninManager(const GoogleSigninManager&) = delete;
    GoogleSigninManager& operator=(const GoogleSigninManager&) = delete;

    void start();
    void OnSignIn();
    void OnSignInSilently();
    void OnGamesSignIn();
    void OnSignOut();
    void OnDisconnect();

    std::string webClientId;
    platform::services::GoogleSignInConfiguration configuration;

  private:
    // The sign-in configuration with `gameSignIn` and `idToken` as asked.
    void configure(bool gameSignIn, bool idToken);
    platform::services::GoogleSignIn::Completion onMainThread();
    void completed(const platform::services::GoogleSignInTask& task);

    platform::FrameLoop& loop_;
    platform::services::GoogleSignIn& service_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace LudoGame
