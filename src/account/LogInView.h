#pragma once
// The login panel of the lobby: user name and password sent as typed to the
// game server's login with the lobby "LUDO_LOBBY" (the result is handled by
// the lobby), a switch to the sign-up panel and the forgotten-password
// dialog. Its inputs are emptied when it is created. While it exists it
// closes the forgotten-password dialog when the game server answers a
// "ForgetPasswordRequest". Opens and closes with the pop-up animation.
// Added to the root of account/login.json ("popUp", "userName",
// "password", "logInButton", "signUpButton", "forgatePasswordButton",
// "closeButton"); the sign-up panel is found beside it by name
// ("SignUpPanel"). The social sign-in buttons have their places in the
// layout and their own controllers. Main thread only.

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class SignUpView;

class LogInView : public platform::ui::Component {
  public:
    platform::ui::Ref<SignUpView> signUpPanel;
    platform::ui::Ref<platform::ui::InputField> userName;
    platform::ui::Ref<platform::ui::InputField> password;

    void show();
    void hide();

    void OnLogInClick();
    void OnSignUpClick();
    void forgatePassword();

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    std::vector<platform::Subscription> subscriptions_;
};

}  // namespace LudoGame
