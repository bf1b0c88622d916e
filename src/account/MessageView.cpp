/*
 * Finds the dialog's parts once and opens or closes them through the shared `dialog` helpers; both
 * buttons lead straight to `close`, while `hide` adds the click sound for callers in code.
 */
#include "account/MessageView.h"

#include "account/DialogParts.h"
#include "platform/ui/Stage.h"

namespace LudoGame {

void MessageView::awake() {
    popUp = dialog::part(node(), "popUp");
    message = dialog::label(node(), "message");
    ok_ = dialog::onClick(dialog::button(node(), "okButton"), [this] { close(); });
    close_ = dialog::onClick(dialog::button(node(), "closeButton"), [this] { close(); });
}

void MessageView::show(std::string_view msg) {
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
    dialog::setText(message, msg);
}

void MessageView::hide() {
    node().stage().playClickSound();
    close();
}

void MessageView::close() {
    dialog::close(node(), popUp.get());
}

}  // namespace LudoGame
