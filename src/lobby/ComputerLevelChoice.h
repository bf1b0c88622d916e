#pragma once
// The level choice of the "Play vs Computer" panel: the exclusive toggles
// "easyLevelToggle", "normalLevelToggle" and "hardLevelToggle" under
// "selectLevelToggleGroup". Each opening turns on the stored level's toggle
// (the "ComputerLevel" preference, "normal" when unset or unknown); a
// player's choice plays the click sound and stores its level, which the
// computer board reads when its game starts. A panel without the group is
// left alone. Main thread only.

#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Ref.h"
#include "rules/ComputerLevel.h"
#include "session/LocalStore.h"

namespace LudoGame {

class ComputerLevelChoice : public platform::ui::Component {
  public:
    explicit ComputerLevelChoice(LocalStore& store) : store_(store) {}

    static std::string_view toggleName(rules::ComputerLevel level);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void chosen(platform::ui::Toggle& toggle);

    LocalStore& store_;
    platform::ui::Ref<platform::ui::BetterToggleGroup> group_;
    std::vector<platform::Subscription> listening_;
};

}  // namespace LudoGame
