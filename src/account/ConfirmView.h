#pragma once
// The confirmation dialog: a title, a message and two buttons, each running
// the callback the caller gave (the callbacks decide whether the dialog
// hides); the close button hides it and runs the negative callback. It is
// kept across scene changes. Added to the root of its layout
// (shell/confirm.json: "popUp", "titleText", "messageText", "PositiveButton",
// "NagativeButton", "closeButton"); reached through `ConfirmView::instance`.
// Main thread only.

#include <functional>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class ConfirmView : public platform::ui::Component {
  public:
    using Action = std::function<void()>;
    static inline ConfirmView* instance = nullptr;

    platform::ui::NodeRef popUp;
    platform::ui::Ref<platform::ui::Button> PositiveButton;
    platform::ui::Ref<platform::ui::Button> NagativeButton;
    platform::ui::Ref<platform::ui::Button> closeButton;
    platform::ui::Ref<platform::ui::Label> titleText;
    platform::ui::Ref<platform::ui::Label> messageText;
    Action positiveAction;
    Action nagativeAction;

    // Shows both buttons, the message and the title, keeps the callbacks and
    // opens with the pop-up animation.
    ConfirmView& show(std::string_view message, std::string_view title, Action positive,
                      Action nagative);
    // Hides at once.
    void hide();
    void positiveEnable(bool on);
    void negativeEnable(bool on);
    // Hides, then runs the negative callback.
    void close();

  protected:
    void awake() override;

  private:
    platform::ui::InstanceSlot<ConfirmView> slot_{this};
    platform::Subscription positive_;
    platform::Subscription negative_;
    platform::Subscription close_;
};

}  // namespace LudoGame
