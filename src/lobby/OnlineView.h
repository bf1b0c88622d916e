#pragma once
// The online-mode chooser of the lobby: a toggle group ("PopulorToggle",
// "ClassicToggle", "TimerToggle") and a preview of the selected board theme
// (its name and thumbnail). Next runs the lobby's play action for the
// active toggle and hides the chooser; Theme opens the inventory screen and
// hides it. The preview shows the theme the shared helper reports (the
// cached choice, else the default theme fetched from the web server).
// Added to the root of lobby/onlineView.json ("popUp", "modeToggleGroup",
// "theamName", "theamImage", "nextButton", "theamSelectButton",
// "closeButton"). Main thread only.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ref.h"
#include "session/GameUtil.h"

namespace LudoGame {

class OnlineView : public platform::ui::Component {
  public:
    static inline OnlineView* instance = nullptr;

    OnlineView(GameUtil* gameUtil, std::string downloadInventory)
        : gameUtil_(gameUtil), downloadInventory_(std::move(downloadInventory)) {}

    platform::ui::Ref<platform::ui::BetterToggleGroup> toggleGroup;
    platform::ui::Ref<platform::ui::Label> theamName;
    platform::ui::Ref<platform::ui::Image> theamImage;

    void show();
    void hide();
    void next();
    void theamSelect();

  protected:
    void awake() override;
    void onEnable() override;

  private:
    void showTheme();

    GameUtil* gameUtil_;
    std::string downloadInventory_;
    platform::ui::InstanceSlot<OnlineView> slot_{this};
    std::vector<platform::Subscription> buttons_;
};

}  // namespace LudoGame
