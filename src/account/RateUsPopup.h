#pragma once
// The rating dialog: rate, later and no, each running the callback given
// to the last `show`; the close button hides it and runs the no callback.
// It opens with the pop-up sequence and is kept across scene changes. Added
// to the root of its layout (shell/rateUs.json: "popUp", "rateButton",
// "laterButton", "noButton", "closeButton"); reached through
// `RateUsPopup::instance`. Nothing in the app opens it on its own; the
// store-page button (`ShareManager::RateMyApp`) is the rating path used.
// Main thread only.

#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class RateUsPopup : public platform::ui::Component {
  public:
    using Action = std::function<void()>;
    static inline RateUsPopup* instance = nullptr;

    platform::ui::NodeRef popUp;

    void show(Action rate, Action later, Action no);
    void rateUsClick();
    void laterClick();
    void nagativeClick();
    // Hides the dialog and runs the no callback.
    void close();
    void hide();

  protected:
    void awake() override;

  private:
    platform::ui::InstanceSlot<RateUsPopup> slot_{this};
    Action rate_, later_, no_;
    std::vector<platform::Subscription> buttons_;
};

}  // namespace LudoGame
