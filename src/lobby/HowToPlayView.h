#pragma once
// The lobby's how-to-play pop-up: a slide show of the rules' pictures
// ("slideShow", clickable; the lobby only logs which picture was clicked)
// above a short text of the rules, closed by its close button. Opening
// plays the pop-up sound and the opening animation. Added to the root of
// lobby/howToPlay.json by the lobby scene builder; reached through
// `HowToPlayView::instance` while the lobby lives. Main thread only.

#include <string>
#include <vector>

#include "lobby/SlideShowEffect.h"
#include "platform/core/Event.h"
#include "platform/ui/Component.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"

namespace LudoGame {

class HowToPlayView : public platform::ui::Component {
  public:
    static inline HowToPlayView* instance = nullptr;
    static inline const std::vector<std::string> kPictures = {"Tip/six", "Tip/capture", "Tip/safe",
                                                              "Tip/home"};

    platform::ui::NodeRef popUp;
    platform::ui::Ref<SlideShowEffect> slideShow;

    void show();
    void hide();

  protected:
    void awake() override;

  private:
    platform::ui::InstanceSlot<HowToPlayView> slot_{this};
    platform::Subscription close_;
    platform::Subscription clicked_;
};

}  // namespace LudoGame
