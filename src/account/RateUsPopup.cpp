/*
 * Keeps the callbacks of the latest show and runs one for each button. Rate, later and no leave
 * the dialog open, so a callback that wants it gone has to call hide itself.
 */
#include "account/RateUsPopup.h"

#include "account/DialogParts.h"

namespace LudoGame {

namespace {

// A copy runs, so that a callback may show the dialog again with new ones.
void run(const RateUsPopup::Action& action) {
    // An empty callback is allowed, and its button then does nothing.
    if (RateUsPopup::Action copy = action) copy();
}

}  // namespace

void RateUsPopup::awake() {
    popUp = dialog::part(node(), "popUp");
    buttons_.push_back(
        dialog::onClick(dialog::button(node(), "rateButton"), [this] { rateUsClick(); }));
    buttons_.push_back(
        dialog::onClick(dialog::button(node(), "laterButton"), [this] { laterClick(); }));
    buttons_.push_back(
        dialog::onClick(dialog::button(node(), "noButton"), [this] { nagativeClick(); }));
    buttons_.push_back(dialog::onClick(dialog::button(node(), "closeButton"), [this] { close(); }));
}

void RateUsPopup::show(Action rate, Action later, Action no) {
    rate_ = std::move(rate);
    later_ = std::move(later);
    no_ = std::move(no);
    node().setActive(true);
    dialog::open(node(), popUp.get());
}

void RateUsPopup::rateUsClick() {
    run(rate_);
}

void RateUsPopup::laterClick() {
    run(later_);
}

void RateUsPopup::nagativeClick() {
    run(no_);
}

// Hides first, so that a no callback which shows the dialog again does not have it closed straight
// afterwards.
void RateUsPopup::close() {
    hide();
    run(no_);
}

void RateUsPopup::hide() {
    dialog::close(node(), popUp.get());
}

}  // namespace LudoGame
