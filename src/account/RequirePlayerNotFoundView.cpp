/*
 * Shows a message on top of the scene, and its back button takes the player to the lobby scene.
 */
#include "account/RequirePlayerNotFoundView.h"

#include "account/ConstantsScene.h"
#include "account/DialogParts.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/core/Log.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

void RequirePlayerNotFoundView::awake() {
    message = dialog::label(node(), "message");
    back_ = dialog::onClick(dialog::button(node(), "backButton"), [this] { backButtonClick(); });
    // Hidden last, once the message and the button are connected, and it stays so until show.
    node().setActive(false);
}

void RequirePlayerNotFoundView::show(std::string_view msg) {
    dialog::setText(message, msg);
    node().setAsLastSibling();
    // Without tweens there is no opening animation, so the node is simply switched on.
    if (auto* tweens = stage().tweens()) {
        platform::anim::openScreen(*tweens, node(), platform::anim::PopUpStart::Zero);
    } else {
        node().setActive(true);
    }
}

void RequirePlayerNotFoundView::backButtonClick() {
    node().setActive(false);
    // The dialog is already hidden here, so a failed load leaves the current scene and a log line.
    if (auto loaded = scenes_.load(Constants::Scene::LOBBY_SCENE); !loaded) {
        platform::Log::error("no-opponent dialog: " + loaded.error());
    }
}

}  // namespace LudoGame
