/*
 * Connects the confirmation dialog's three buttons once and lets each show swap the texts and
 * callbacks behind them. The buttons look up the stored callback at the moment of the click, so no
 * new subscription is needed.
 */
#include "account/ConfirmView.h"

#include "account/DialogParts.h"

namespace LudoGame {

namespace {

// A copy runs, so that a callback may show the dialog again with new ones.
void run(const ConfirmView::Action& action) {
    // An empty callback is allowed and does nothing.
    if (ConfirmView::Action copy = action) copy();
}

void setActive(const platform::ui::Ref<platform::ui::Button>& button, bool on) {
    if (auto* b = button.get()) b->node().setActive(on);
}

}  // namespace

void ConfirmView::awake() {
    popUp = dialog::part(node(), "popUp");
    PositiveButton = dialog::button(node(), "PositiveButton");
    NagativeButton = dialog::button(node(), "NagativeButton");
    closeButton = dialog::button(node(), "closeButton");
    titleText = dialog::label(node(), "titleText");
    messageText = dialog::label(node(), "messageText");
    positive_ = dialog::onClick(PositiveButton, [this] { run(positiveAction); });
    negative_ = dialog::onClick(NagativeButton, [this] { run(nagativeAction); });
    close_ = dialog::onClick(closeButton, [this] { close(); });
}

ConfirmView& ConfirmView::show(std::string_view message, std::string_view title, Action positive,
                               Action nagative) {
    // One instance serves many callers, so a button switched off by an earlier one must come back.
    // A caller wanting a single button disables the other through the returned reference, after
    // this call.
    positiveEnable(true);
    negativeEnable(true);
    node().setActive(true);
    dialog::setText(messageText, message);
    dialog::setText(titleText, title);
    positiveAction = std::move(positive);
    nagativeAction = std::move(nagative);
    dialog::open(node(), popUp.get());
    return *this;
}

void ConfirmView::hide() {
    node().setActive(false);
}

void ConfirmView::positiveEnable(bool on) {
    setActive(PositiveButton, on);
}

void ConfirmView::negativeEnable(bool on) {
    setActive(NagativeButton, on);
}

void ConfirmView::close() {
    // Hiding comes first, so that a callback which shows the dialog again is not undone.
    hide();
    run(nagativeAction);
}

}  // namespace LudoGame
