/*
 * Lends one dialog to whoever calls `show` last: the message and both callbacks are replaced each
 * time, and a button click runs the callback stored at that moment. A click alone does not hide
 * the dialog.
 */
#include "account/NotificationView.h"

#include "account/DialogParts.h"

namespace LudoGame {

namespace {

void run(const NotificationView::Action& action) {
    // Runs a copy, because the action may call `show` again and so replace the very member it was
    // started from.
    if (NotificationView::Action copy = action) copy();
}

void setActive(const platform::ui::Ref<platform::ui::Button>& button, bool on) {
    if (auto* b = button.get()) b->node().setActive(on);
}

}  // namespace

void NotificationView::awake() {
    popUp = dialog::part(node(), "popUp");
    PositiveButton = dialog::button(node(), "PositiveButton");
    NagativeButton = dialog::button(node(), "NagativeButton");
    messageText = dialog::label(node(), "messageText");
    positive_ = dialog::onClick(PositiveButton, [this] { run(positiveAction); });
    negative_ = dialog::onClick(NagativeButton, [this] { run(nagativeAction); });
}

NotificationView* NotificationView::show(std::string_view message, Action positive,
                                         Action nagative) {
    NotificationView* view = instance;
    if (!view) return nullptr;
    // An earlier caller may have switched a button off, so both come back on; a caller wanting
    // only one switches the other off after `show`.
    view->positiveEnable(true);
    view->negativeEnable(true);
    view->node().setActive(true);
    view->node().setAsLastSibling();
    if (auto* p = view->popUp.get()) {
        p->setScale(1.0f);
        p->setActive(true);
    }
    dialog::setText(view->messageText, message);
    view->positiveAction = std::move(positive);
    view->nagativeAction = std::move(nagative);
    return view;
}

void NotificationView::hide() {
    node().setActive(false);
}

void NotificationView::positiveEnable(bool on) {
    setActive(PositiveButton, on);
}

void NotificationView::negativeEnable(bool on) {
    setActive(NagativeButton, on);
}

void NotificationView::close() {
    // Hidden first, so that a callback which shows the dialog again leaves it visible.
    hide();
    run(nagativeAction);
}

}  // namespace LudoGame
