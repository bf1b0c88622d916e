#pragma once
// The sign-up panel of the lobby: registers on the game server with the
// lobby "LUDO_LOBBY", the e-mail text as the user name and the password as
// typed, with the extra parameters e-mail, full name (the name input), the
// device id and the stored referral and agent codes. The answer hides the
// loader here; the lobby handles the rest. Its inputs are emptied when it is
// created. Opens and closes with the pop-up animation. Added to the root of
// account/signup.json ("popUp", "userName", "emailId", "password",
// "signUpButton", "logInButton", "closeButton"); the login panel is found
// beside it by name ("LogInPanel"). Main thread only.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"

namespace LudoGame {

class LogInView;

class SignUpView : public platform::ui::Component {
  public:
    SignUpView(LocalStore& store, std::string deviceId)
        : store_(store), deviceId_(std::move(deviceId)) {}

    platform::ui::Ref<platform::ui::InputField> userName;  // the full name
    platform::ui::Ref<platform::ui::InputField> emailId;
    platform::ui::Ref<platform::ui::InputField> password;
    platform::ui::Ref<LogInView> loginPanel;

    void show();
    void hide();

    void OnSignUpClick();
    void OnLogInClick();

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    LocalStore& store_;
    std::string deviceId_;
    std::vector<platform::Subscription> subscriptions_;
};

}  // namespace LudoGame
