/*
 * Gives the account dialogs their shared building blocks, from finding parts under a root node to
 * opening and closing a dialog around its pop-up panel. Parts come back as references that may be
 * empty, and the helpers that take them test for that, so a layout lacking a part skips the step.
 * Opening and closing both ask the stage for a tween engine and act at once without one.
 */
#include "account/DialogParts.h"

#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/SoundManager.h"
#include "platform/anim/PopUpAnimation.h"
#include "platform/anim/TweenEngine.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"

namespace LudoGame::dialog {

using platform::ui::Node;

platform::ui::NodeRef part(Node& root, std::string_view name) {
    return platform::ui::NodeRef(platform::ui::findNode(root, name));
}

platform::ui::Ref<platform::ui::Label> label(Node& root, std::string_view name) {
    return platform::ui::Ref<platform::ui::Label>(
        platform::ui::find<platform::ui::Label>(root, name));
}

platform::ui::Ref<platform::ui::Button> button(Node& root, std::string_view name) {
    return platform::ui::Ref<platform::ui::Button>(
        platform::ui::find<platform::ui::Button>(root, name));
}

void playPopUpSound() {
    if (SoundManager::instance) SoundManager::instance->popUpMusic();
}

void open(Node& dialog, Node* popUp) {
    dialog.setActive(true);
    dialog.setAsLastSibling();
    if (!popUp) return;
    if (auto* tweens = dialog.stage().tweens()) {
        platform::anim::openPopUp(*tweens, *popUp);
    } else {
        // With no engine nothing would animate the panel into view, so its end state is set
        // directly: full scale and active.
        popUp->setScale(1.0f);
        popUp->setActive(true);
    }
}

// Without a panel or an engine there is no animation whose end could hide the dialog, so it is
// hidden here.
void close(Node& dialog, Node* popUp) {
    auto* tweens = dialog.stage().tweens();
    if (!popUp || !tweens) {
        dialog.setActive(false);
        return;
    }
    // The dialog stays active until the animation completes. The callback holds a node reference
    // and looks it up again, because the dialog may be destroyed in the meantime.
    platform::anim::closePopUp(*tweens, *popUp).onComplete([ref = platform::ui::NodeRef(dialog)] {
        if (Node* n = ref.get()) n->setActive(false);
    });
}

platform::Subscription onClick(const platform::ui::Ref<platform::ui::Button>& button,
                               std::function<void()> action) {
    platform::ui::Button* b = button.get();
    if (!b) return {};
    return b->onClick.subscribe([b, action = std::move(action)] {
        b->stage().playClickSound();
        action();
    });
}

void setText(const platform::ui::Ref<platform::ui::Label>& label, std::string_view text) {
    if (auto* l = label.get()) l->setText(std::string(text));
}

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

void showLoader(std::string_view text) {
    if (LoaderView::instance) LoaderView::instance->show(text);
}

void hideLoader() {
    if (LoaderView::instance) LoaderView::instance->hide();
}

}  // namespace LudoGame::dialog
