#pragma once
// The login panel of the lobby: user name and password sent as typed to the
// game server's login with the lobby "LUDO_LOBBY" (the result is handled by
// the lobby), a switch to the sign-up panel and the forgotten-password
// dialog. Its inputs are emptied when it is created. While it exists it
// closes the forgotten-password dialog when the game server answers a
// "ForgetPasswordRequest". Opens and closes with the pop-up animation.
// Added to the root of account/login.json ("popUp", "userName",
// "password", "logInButton", "signUpButton", "forgatePasswordButton",
// "closeButton", "googleLoginButton", "faceBookLogInButton"); the sign-up
// panel is found beside it by name ("SignUpPanel").
//
// Google and Facebook sign-in go through their controllers
// (GoogleSigninManager, FBController); while the panel exists it hears the
// Google result, and a sign-in that succeeds is exchanged at the web server
// for the game's access token (SocialLogin). Failures are shown. Main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/GoogleSigninManager.h"
#include "account/SocialLogin.h"

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class SignUpView;

class LogInView : public platform::ui::Component {
  public:
    static constexpr std::string_view kFacebookFailed = "Facebook login failed.\n\n";
    static constexpr std::string_view kNoSocialSignIn =
        "This sign-in is not available on this device.";

    // What the social sign-ins need; without a REST client they say so.
    struct Services {
        RestClient* rest = nullptr;
        LocalStore* store = nullptr;
        std::string deviceId;
        std::function<void()> logOut;  // the lobby's log-out
    };

    LogInView() = default;
    explicit LogInView(Services services);

    platform::ui::Ref<SignUpView> signUpPanel;
    platform::ui::Ref<platform::ui::InputField> userName;
    platform::ui::Ref<platform::ui::InputField> password;

    void show();
    void hide();

    void OnLogInClick();
    void OnSignUpClick();
    void forgatePassword();
    void googleLogin();
    void faceBookLogIn();

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void onGoogleSignIn(const std::optional<GoogleSignInUser>& user, const std::string& error);

    std::unique_ptr<SocialLogin> social_;
    std::vector<platform::Subscription> subscriptions_;
};

}  // namespace LudoGame
