/*
 * Runs a pop-up that shows the selected theme and lets the player pick an online mode by toggle.
 * Waking binds the controls by node name, and each enabling requests the theme again, so one
 * changed meanwhile shows on the next opening. Starting a game is left to the live lobby, whose
 * play method runs before the pop-up hides.
 */
#include "lobby/OnlineView.h"

#include "account/DialogParts.h"
#include "lobby/LobbyView.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Toggle.h"

namespace LudoGame {

void OnlineView::awake() {
    toggleGroup = platform::ui::Ref<platform::ui::BetterToggleGroup>(
        platform::ui::find<platform::ui::BetterToggleGroup>(node(), "modeToggleGroup"));
    theamName = dialog::label(node(), "theamName");
    theamImage = platform::ui::Ref<platform::ui::Image>(
        platform::ui::find<platform::ui::Image>(node(), "theamImage"));
    buttons_.push_back(dialog::onClick(dialog::button(node(), "nextButton"), [this] { next(); }));
    buttons_.push_back(
        dialog::onClick(dialog::button(node(), "theamSelectButton"), [this] { theamSelect(); }));
    buttons_.push_back(dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); }));
}

void OnlineView::onEnable() {
    showTheme();
}

void OnlineView::show() {
    dialog::playPopUpSound();
    dialog::open(node(), platform::ui::findNode(node(), "popUp"));
}

void OnlineView::hide() {
    node().setActive(false);
}

void OnlineView::next() {
    LobbyView* lobby = LobbyView::instance;
    const platform::ui::Toggle* on = toggleGroup.get() ? toggleGroup->firstOn() : nullptr;
    if (lobby && on) {
        // The toggle's node name picks the mode; with a name not listed here, no game starts and
        // the panel just closes.
        const std::string& name = on->node().name();
        if (name == "PopulorToggle") lobby->playPopulorClick();
        if (name == "ClassicToggle") lobby->playClassicClick();
        if (name == "TimerToggle") lobby->playTurboOnlineClick();
    }
    hide();
}

void OnlineView::theamSelect() {
    if (LobbyView* lobby = LobbyView::instance) lobby->hooks().openInventory();
    hide();
}

void OnlineView::showTheme() {
    if (!gameUtil_) return;
    // The theme may arrive after this view is gone, so the callback holds a Ref and stops when it
    // yields null.
    platform::ui::Ref<OnlineView> self(*this);
    gameUtil_->getSelectedTheam([self](const Ludo::model::Inventory& theme) {
        OnlineView* view = self.get();
        if (!view) return;
        dialog::setText(view->theamName, theme.name);
        // Without a download base the name still updates, but the picture is left alone.
        if (auto* image = view->theamImage.get(); image && !view->downloadInventory_.empty()) {
            view->gameUtil_->loadProfile(view->downloadInventory_ + theme.image, image, {});
        }
    });
}

}  // namespace LudoGame
