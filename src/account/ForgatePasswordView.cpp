/*
 * Lets the player type an e-mail address and posts it to the web server to recover a password. A
 * submit shows the loader, and the reply handler passes the outcome to `answered`, which takes the
 * loader down and shows the message. A failed request is reported without touching the dialog, so
 * it stays open for another try.
 */
#include "account/ForgatePasswordView.h"

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace LudoGame {

void ForgatePasswordView::awake() {
    email = platform::ui::Ref<platform::ui::InputField>(
        platform::ui::find<platform::ui::InputField>(node(), "email"));
    popUp = dialog::part(node(), "popUp");
    // The click handler already plays the click sound, so this calls `dialog::close` directly;
    // going through `hide` would play it twice.
    buttons_.push_back(dialog::onClick(dialog::button(node(), "closeButton"),
                                       [this] { dialog::close(node(), popUp.get()); }));
    // Subscribed without `dialog::onClick` because `submitEmail` plays the click sound itself.
    if (auto* b = dialog::button(node(), "submitButton").get()) {
        buttons_.push_back(b->onClick.subscribe([this] { submitEmail(); }));
    }
}

void ForgatePasswordView::show() {
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
}

void ForgatePasswordView::hide() {
    stage().playClickSound();
    dialog::close(node(), popUp.get());
}

void ForgatePasswordView::submitEmail() {
    stage().playClickSound();
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    if (!rest_) return;
    // The reply can arrive after the view is destroyed, so the handler holds a reference it can
    // test, not `this`. If the view is gone, the loader is still hidden.
    platform::ui::Ref<ForgatePasswordView> self(*this);
    rest_->wsPost(
        rest_->siteUrl().FORGATE_PASSWORD_URL, {{"email", email.get() ? email->text() : ""}},
        [self](const std::string& body) {
            const auto answer =
                Ludo::model::readJson<Ludo::model::Responce>(std::string_view(body));
            // A reply that cannot be read counts as refused, with an empty message.
            const bool accepted = answer && answer->status;
            const std::string message = answer ? answer->message.value_or("") : "";
            if (auto* view = self.get()) {
                view->answered(accepted, message);
            } else if (LoaderView::instance) {
                LoaderView::instance->hide();
            }
        },
        [](const std::string& error) {
            if (LoaderView::instance) LoaderView::instance->hide();
            if (MessageView::instance) MessageView::instance->show(error);
        });
}

void ForgatePasswordView::answered(bool accepted, std::string_view message) {
    if (LoaderView::instance) LoaderView::instance->hide();
    // A refusal leaves the dialog open with the typed address, so the player can correct it.
    if (accepted) node().setActive(false);
    if (MessageView::instance) MessageView::instance->show(message);
}

}  // namespace LudoGame
