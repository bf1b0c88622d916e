#pragma once
// The message dialog: one text in a pop-up, closed by its OK or close
// button. Opening plays the pop-up sound and the pop-up animation; closing
// plays the click sound and the closing animation, then hides the dialog.
// Added to the root of its layout (shell/message.json), which holds
// "popUp", "message" and the buttons "okButton" and "closeButton"; reached
// through `MessageView::instance`. Main thread only.

#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class MessageView : public platform::ui::Component {
  public:
    static inline MessageView* instance = nullptr;

    platform::ui::NodeRef popUp;
    platform::ui::Ref<platform::ui::Label> message;

    void show(std::string_view msg);
    void hide();

  protected:
    void awake() override;

  private:
    void close();  // hide without the click sound (the buttons play it)

    platform::ui::InstanceSlot<MessageView> slot_{this};
    platform::Subscription ok_;
    platform::Subscription close_;
};

}  // namespace LudoGame
