#pragma once
// The change-password dialog (opened from the profile): the new password
// must equal the retyped one exactly, else "Your passwords do not match.";
// then "PasswordChangeRequest" with the old and new passwords goes to the
// game server, and its answer's message is shown (the dialog closes when it
// was accepted). The inputs are emptied every time it is shown; it listens
// to the answer only while shown. Added to the root of
// account/changePassword.json ("popUp", "oldPassword", "newPassword",
// "retypePassword", "submitButton", "backButton"); one instance,
// `ChangePasswordView::instance`. Main thread only.

#include <string_view>
#include <vector>

#include "account/lang/TextKeys.h"
#include "net/VNObject.h"
#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class ChangePasswordView : public platform::ui::Component {
  public:
    static inline ChangePasswordView* instance = nullptr;
    static constexpr lang::Key kMismatch = lang::Key::passwords_do_not_match;

    platform::ui::Ref<platform::ui::InputField> newPassword;
    platform::ui::Ref<platform::ui::InputField> oldPassword;
    platform::ui::Ref<platform::ui::InputField> retypePassword;
    platform::ui::NodeRef popUp;

    void show();
    void hide();        // no sound
    void backButton();  // with the click sound
    void changePasswordSubmit();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void onAnswer(const VNT::VNObject& param);

    platform::ui::InstanceSlot<ChangePasswordView> slot_{this};
    std::vector<platform::Subscription> buttons_;
    platform::Subscription answer_;
};

}  // namespace LudoGame
