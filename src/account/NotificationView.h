#pragma once
// The notification dialog: a message and two buttons running the caller's
// callbacks (which decide whether it hides), without animation. It is kept
// across scene changes. `NotificationView::show` works on the dialog that
// exists and returns none when there is none. Added to the root of its
// layout (shell/notification.json: "popUp", "messageText", "PositiveButton",
// "NagativeButton"). Main thread only.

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

class NotificationView : public platform::ui::Component {
  public:
    using Action = std::function<void()>;
    static inline NotificationView* instance = nullptr;

    platform::ui::NodeRef popUp;
    platform::ui::Ref<platform::ui::Button> PositiveButton;
    platform::ui::Ref<platform::ui::Button> NagativeButton;
    platform::ui::Ref<platform::ui::Label> messageText;
    Action positiveAction;
    Action nagativeAction;

    // Shows both buttons and the message and keeps the callbacks; nullptr
    // (and nothing happens) when no notification dialog exists.
    static NotificationView* show(std::string_view message, Action positive, Action nagative);
    void hide();
    void positiveEnable(bool on);
    void negativeEnable(bool on);
    // Hides, then runs the negative callback.
    void close();

  protected:
    void awake() override;

  private:
    platform::ui::InstanceSlot<NotificationView> slot_{this};
    platform::Subscription positive_;
    platform::Subscription negative_;
};

}  // namespace LudoGame
