/*
 * Wires the dialog's parts to their clicks in `awake`, and shows each form by opening first and
 * then switching buttons on or off. The Update and Cancel handlers reach the game settings through
 * `App::instance` and allow for either being absent.
 */
#include "lobby/AppSettingView.h"

#include "account/DialogParts.h"
#include "platform/ui/Stage.h"
#include "session/App.h"

namespace LudoGame {

namespace {

void setVisible(const platform::ui::Ref<platform::ui::Button>& button, bool visible) {
    if (auto* b = button.get()) b->node().setActive(visible);
}

}  // namespace

void AppSettingView::awake() {
    popUp = dialog::part(node(), "popUp");
    message = dialog::label(node(), "message");
    updateButton = dialog::button(node(), "updateButton");
    cancelButton = dialog::button(node(), "cancelButton");
    okButton = dialog::button(node(), "okButton");
    // A button the layout lacks gets no subscription, and `setVisible` passes over it too.
    if (auto* b = updateButton.get())
        update_ = b->onClick.subscribe([this] { updateButtonClick(); });
    if (auto* b = cancelButton.get())
        cancel_ = b->onClick.subscribe([this] { cancelButtonClick(); });
    if (auto* b = okButton.get()) ok_ = b->onClick.subscribe([this] { okButtonClick(); });
}

void AppSettingView::open(std::string_view msg) {
    dialog::playPopUpSound();
    dialog::setText(message, msg);
    dialog::open(node(), popUp.get());
}

void AppSettingView::close() {
    dialog::close(node(), popUp.get());
}

void AppSettingView::showforMinVersion(std::string_view msg) {
    open(msg);
    setVisible(updateButton, true);
}

void AppSettingView::showforMinVersionAndMaxVersion(std::string_view msg) {
    open(msg);
    setVisible(updateButton, true);
    setVisible(cancelButton, true);
}

void AppSettingView::maintenance(std::string_view msg) {
    open(msg);
    // All three buttons are set because an earlier showing in another form may have left Update or
    // Cancel on.
    setVisible(updateButton, false);
    setVisible(cancelButton, false);
    setVisible(okButton, true);
}

void AppSettingView::updateButtonClick() {
    stage().playClickSound();
    std::string url;
    // Each link of the chain can be null; `url` then stays empty, which selects `shareUrl_` below
    // just as an empty `apkUrl` does.
    if (App::instance && App::instance->gameSettingData() &&
        App::instance->gameSettingData()->data) {
        url = App::instance->gameSettingData()->data->apkUrl;
    }
    if (hooks_) hooks_->openBrowser(url.empty() ? shareUrl_ : url);
}

void AppSettingView::cancelButtonClick() {
    stage().playClickSound();
    close();
    // The dialog is already closed by now, so without an app or settings Cancel just dismisses it.
    if (!App::instance || !App::instance->gameSettingData()) return;
    auto settings = *App::instance->gameSettingData();
    if (settings.data) {
        settings.data->minVersion = 0;
        settings.data->maxVersion = 0;
    }
    App::instance->setGameSettingData(std::move(settings));
}

void AppSettingView::okButtonClick() {
    stage().playClickSound();
    close();
}

}  // namespace LudoGame
