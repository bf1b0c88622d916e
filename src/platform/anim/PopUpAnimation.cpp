#include "platform/anim/PopUpAnimation.h"

#include "platform/anim/Tweens.h"

namespace platform::anim {

TweenHandle openPopUp(TweenEngine& engine, ui::Node& popUp, PopUpStart start) {
    engine.kill(popUp);
    popUp.setScale(start == PopUpStart::Zero ? 0.0f : 0.8f);
    popUp.setActive(true);
    return engine.play(
        popUp, sequence(scaleTo(popUp, 1.2f, kPopUpStep), scaleTo(popUp, 1.0f, kPopUpStep)));
}

TweenHandle closePopUp(TweenEngine& engine, ui::Node& popUp) {
    engine.kill(popUp);
    popUp.setScale(1.0f);
    ui::NodeRef ref(popUp);
    return engine.play(popUp, sequence(scaleTo(popUp, 0.0f, kPopUpStep), call([ref] {
                                           if (ui::Node* n = ref.get()) n->setActive(false);
                                       })));
}

}  // namespace platform::anim
