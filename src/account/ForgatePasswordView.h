#pragma once
// The forgotten-password dialog: the e-mail address typed is posted to the
// web server ("api/v1/forgotpassword"); the answer's message is shown, and
// the dialog closes at once when the server accepted it. `show` plays the
// pop-up sound and opens it, `hide` plays the click sound and closes it.
// Added to the root of account/forgatePassword.json ("popUp", "email",
// "submitButton", "closeButton"); one instance,
// `ForgatePasswordView::instance`. Without a web client the request is
// skipped. Main thread only.

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/RestClient.h"

namespace LudoGame {

class ForgatePasswordView : public platform::ui::Component {
  public:
    static inline ForgatePasswordView* instance = nullptr;

    explicit ForgatePasswordView(RestClient* rest) : rest_(rest) {}

    platform::ui::Ref<platform::ui::InputField> email;
    platform::ui::NodeRef popUp;

    void show();
    void hide();
    void submitEmail();
    // Closes at once (no animation), hides the loader and shows `message`:
    // the answer to either way of asking.
    void answered(bool accepted, std::string_view message);

  protected:
    void awake() override;

  private:
    RestClient* rest_;
    platform::ui::InstanceSlot<ForgatePasswordView> slot_{this};
    std::vector<platform::Subscription> buttons_;
};

}  // namespace LudoGame
