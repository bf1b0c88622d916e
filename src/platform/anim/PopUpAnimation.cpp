/*
 * Builds the opening and closing of pop-ups as scale sequences on the tween engine. Each function
 * resets the node's tweens and scale before it starts, so an interrupted animation leaves nothing
 * behind for the next.
 */
#include "platform/anim/PopUpAnimation.h"

#include "platform/anim/Tweens.h"
#include "platform/ui/Find.h"

namespace platform::anim {

TweenHandle openPopUp(TweenEngine& engine, ui::Node& popUp, PopUpStart start) {
    engine.kill(popUp);
    popUp.setScale(start == PopUpStart::Zero ? 0.0f : 0.8f);
    popUp.setActive(true);
    return engine.play(
        popUp, sequence(scaleTo(popUp, 1.2f, kPopUpStep), scaleTo(popUp, 1.0f, kPopUpStep)));
}

TweenHandle openScreen(TweenEngine& engine, ui::Node& screen, PopUpStart start) {
    ui::Node* popUp = ui::findNode(screen, "popUp");
    if (!popUp) return openPopUp(engine, screen, start);
    // openPopUp kills only the inner node's tweens, so a close still running on the screen itself
    // must be stopped here or it would hide the screen.
    engine.kill(screen);
    screen.setScale(1.0f);
    screen.setActive(true);
    return openPopUp(engine, *popUp, start);
}

TweenHandle closePopUp(TweenEngine& engine, ui::Node& popUp) {
    engine.kill(popUp);
    popUp.setScale(1.0f);
    // The node may be destroyed before the step ends, so the callback holds a reference it can
    // check instead of a plain pointer.
    ui::NodeRef ref(popUp);
    return engine.play(popUp, sequence(scaleTo(popUp, 0.0f, kPopUpStep), call([ref] {
                                           if (ui::Node* n = ref.get()) n->setActive(false);
                                       })));
}

}  // namespace platform::anim
