/*
 * Keeps the panel's toggles and the stored computer level in agreement while the panel is enabled.
 * `onEnable` starts listening and then selects the stored level's toggle; a reported change goes
 * to `chosen`, which maps the toggle's node name back to a level and stores it if it is new.
 */
#include "lobby/ComputerLevelChoice.h"

#include "offline/ComputerPlayer.h"

#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Toggle.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

using rules::ComputerLevel;
namespace LocalKeys = Constants::LocalKeys;

std::string_view ComputerLevelChoice::toggleName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy:
            return "easyLevelToggle";
        case ComputerLevel::Hard:
            return "hardLevelToggle";
        // Normal and any unlisted value share this name.
        default:
            return "normalLevelToggle";
    }
}

void ComputerLevelChoice::awake() {
    group_ = platform::ui::find<platform::ui::BetterToggleGroup>(node(), "selectLevelToggleGroup");
}

void ComputerLevelChoice::onEnable() {
    auto* group = group_.get();
    if (!group) return;
    listening_.push_back(
        group->OnChange.subscribe([this](platform::ui::Toggle& toggle) { chosen(toggle); }));
    group->select(toggleName(storedComputerLevel(store_)));
}

void ComputerLevelChoice::onDisable() {
    // Dropped here so that the next `onEnable` does not add a second subscription to the first.
    listening_.clear();
}

void ComputerLevelChoice::chosen(platform::ui::Toggle& toggle) {
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        // A toggle whose name matches none of the levels changes nothing.
        if (toggle.node().name() != toggleName(level)) continue;
        // The opening's own selection reports the stored level: no sound.
        if (level == storedComputerLevel(store_)) return;
        stage().playClickSound();
        store_.set(LocalKeys::ComputerLevel, rules::levelName(level));
        return;
    }
}

}  // namespace LudoGame
