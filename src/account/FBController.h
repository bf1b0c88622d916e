#pragma once
// The app's side of Facebook Login: initialises the service (reporting app
// activation, logging out a user left from an earlier run, following the
// service's visibility with the global time scale), logs in with the read
// permissions "public_profile" and "email", reads the profile
// ("/me?fields=id,first_name,last_name,email") and the friends
// ("/me/friends?limit=5000,fields=id,name", only logged), and ends in
// exactly one call of the success or the failure callback. The success
// callback gets the user id, the full name, the e-mail, the picture address
// and the login's token: the authentication (ID) token, which the web
// server verifies. One instance, made by the app and kept for the run
// (`FBController::instance`); the lobby reaches it through its hooks.
// Main thread only.

#include <functional>
#include <map>
#include <string>

#include "platform/core/FrameLoop.h"
#include "platform/services/FacebookSdk.h"
#include "platform/ui/Instance.h"

namespace LudoGame {

class FBController {
  public:
    static inline FBController* instance = nullptr;

    using FBSuccessDelegate = std::function<void(
        const std::string& userId, const std::string& fullName, const std::string& email,
        const std::string& picture, const std::string& token)>;
    using FBFailureDelegate = std::function<void(const std::string& error)>;

    static constexpr std::string_view kCancelled = "User/Facebook cancelled login request.\n";
    static constexpr std::string_view kNotReady =
        "Facebook sign-in is not ready yet. Please try again.";
    static constexpr std::string_view kNoFriends =
        "Not Found Fb Friends:::::::::::::::::::::::::::::::";

    FBController(platform::FrameLoop& loop, platform::services::FacebookSdk& sdk)
        : loop_(loop), sdk_(sdk) {}

    void init();
    void StartFacebookLogin(FBSuccessDelegate success, FBFailureDelegate failure);
    void FBLogout();
    bool loggedIn() const { return sdk_.IsLoggedIn(); }

    FBSuccessDelegate FBSuccessDelegateCallback;
    FBFailureDelegate FBFailureDelegateCallback;
    // "User_ID", "User_FullName", "User_Email", "User_Pic".
    std::map<std::string, std::string> userData;

  private:
    void login();
    void onLogin(const platform::services::FacebookLoginResult& result);
    void onProfile(const platform::services::FacebookGraphResult& result);
    void onFriends(const platform::services::FacebookGraphResult& result);
    void fail(const std::string& error);

    platform::FrameLoop& loop_;
    platform::services::FacebookSdk& sdk_;
    std::string token_;
    platform::ui::InstanceSlot<FBController> slot_{this};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace LudoGame
