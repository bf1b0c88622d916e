/*
 * Shows a waiting screen above its siblings and turns its spinner a little each frame, while a
 * timer started by `show` hides the screen if `hide` has not come first.
 */
#include "account/LoaderView.h"

#include <cmath>

#include "account/DialogParts.h"
#include "account/lang/LanguageController.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

void LoaderView::awake() {
    message = dialog::label(node(), "message");
    spinner_ = dialog::part(node(), "spinner");
}

void LoaderView::show(std::string_view msg) {
    dialog::setText(message, msg);
    node().setActive(true);
    node().setAsLastSibling();
    limit_ = stage().loop().scheduler().after(
        kLimit,
        [this] {
            // The timer dies with the component, so `this` is alive here.
            node().setActive(false);
        },
        platform::TimeKind::Real);
}

void LoaderView::show(lang::Key key) {
    show(lang::text(key));
}

void LoaderView::hide() {
    // Without this, the limit of an earlier showing could hide a later one.
    limit_.cancel();
    node().setActive(false);
}

void LoaderView::update(const platform::Time& time) {
    platform::ui::Node* spinner = spinner_.get();
    if (!spinner) return;
    // A frame of 1/60 s turns it by -360 / 60 / 1.2 = -5 degrees.
    const double degrees = -360.0 * time.unscaledDeltaTime.count() / kTurn.count();
    spinner->setRotation(static_cast<float>(std::fmod(spinner->rotation() + degrees, 360.0)));
}

}  // namespace LudoGame
