/*
 * Finds the pop-up's parts by name, hangs the picture slide show on its area and wires the close
 * button, while opening and closing go through the shared dialog helpers; a layout without a slide
 * show area skips that step.
 */
#include "lobby/HowToPlayView.h"

#include "account/DialogParts.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"

namespace LudoGame {

void HowToPlayView::awake() {
    popUp = dialog::part(node(), "popUp");
    if (platform::ui::Node* area = platform::ui::findNode(node(), "slideShow")) {
        auto& show = area->addComponent<SlideShowEffect>();
        show.sprites = kPictures;
        show.slideType = SlideShowEffect::SlideType::BUTTON;
        slideShow = platform::ui::Ref<SlideShowEffect>(show);
    }
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); });
    // OnClick belongs to the SlideShowEffect class, not to this one slide show.
    clicked_ = SlideShowEffect::OnClick.subscribe(
        [](int index) { platform::Log::info("how to play: picture " + std::to_string(index)); });
}

void HowToPlayView::show() {
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
}

void HowToPlayView::hide() {
    dialog::close(node(), popUp.get());
}

}  // namespace LudoGame
