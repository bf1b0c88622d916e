/*
 * Shows a message over whatever is on screen and, on back, hides itself and loads the lobby.
 * `awake` must run before `show`, as it finds the label.
 */
#include "board/RequirePlayerNotFoundView.h"

#include <string>

#include "platform/anim/PopUpAnimation.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

void RequirePlayerNotFoundView::awake() {
    message = platform::ui::Ref<platform::ui::Label>(
        platform::ui::find<platform::ui::Label>(node(), "message"));
    if (auto* back = platform::ui::find<platform::ui::Button>(node(), "backButton")) {
        back_ = back->onClick.subscribe([this] {
            stage().playClickSound();
            backButtonClick();
        });
    }
    // Hidden only after the lookups, and it stays so until `show`.
    node().setActive(false);
}

void RequirePlayerNotFoundView::show(std::string_view msg) {
    if (auto* label = message.get()) label->setText(std::string(msg));
    node().setAsLastSibling();
    // Without a tween runner the dialog appears at once.
    if (auto* tweens = stage().tweens()) {
        platform::anim::openScreen(*tweens, node(), platform::anim::PopUpStart::Zero);
    } else {
        node().setActive(true);
    }
}

void RequirePlayerNotFoundView::backButtonClick() {
    // Hidden before the load, so if that fails the dialog is gone and only the log tells.
    node().setActive(false);
    if (auto loaded = scenes_.load("LobbyScene"); !loaded) {
        platform::Log::error("no-opponent dialog: " + loaded.error());
    }
}

}  // namespace LudoGame
