/*
 * Runs the change-password dialog from the typed fields to the server's answer. awake finds the
 * layout's parts and connects the buttons once, while the answer subscription follows the node
 * being enabled and disabled. A submit passes the local comparison, puts up the loader and sends
 * the request; onAnswer later takes the loader down and reports the result.
 */
#include "account/ChangePasswordView.h"

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/EventParams.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace LudoGame {

namespace {

platform::ui::Ref<platform::ui::InputField> input(platform::ui::Node& root, std::string_view name) {
    return platform::ui::Ref<platform::ui::InputField>(
        platform::ui::find<platform::ui::InputField>(root, name));
}

// A field missing from the layout reads as empty text.
std::string textOf(const platform::ui::Ref<platform::ui::InputField>& field) {
    return field.get() ? field->text() : std::string();
}

void showMessage(std::string_view text) {
    if (MessageView::instance) MessageView::instance->show(text);
}

}  // namespace

void ChangePasswordView::awake() {
    newPassword = input(node(), "newPassword");
    oldPassword = input(node(), "oldPassword");
    retypePassword = input(node(), "retypePassword");
    popUp = dialog::part(node(), "popUp");
    // The subscriptions are kept in the view, because a click reaches it only as long as they
    // live.
    if (auto* b = dialog::button(node(), "backButton").get()) {
        buttons_.push_back(b->onClick.subscribe([this] { backButton(); }));
    }
    if (auto* b = dialog::button(node(), "submitButton").get()) {
        buttons_.push_back(b->onClick.subscribe([this] { changePasswordSubmit(); }));
    }
}

void ChangePasswordView::onEnable() {
    answer_ = ServerManager::PasswordChangeResponseEventer.subscribe(
        [this](const VNT::VNObject& param) { onAnswer(param); });
}

void ChangePasswordView::onDisable() {
    // Assigning an empty subscription ends the current one.
    answer_ = {};
}

void ChangePasswordView::show() {
    // Clears what was typed last time, so that no old password is left in the fields.
    for (auto* field : {newPassword.get(), oldPassword.get(), retypePassword.get()}) {
        if (field) field->setText("");
    }
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
}

void ChangePasswordView::hide() {
    dialog::close(node(), popUp.get());
}

void ChangePasswordView::backButton() {
    stage().playClickSound();
    hide();
}

void ChangePasswordView::changePasswordSubmit() {
    stage().playClickSound();
    // A mismatch returns before the loader or the request, and the dialog stays open with its text
    // for correction.
    if (textOf(newPassword) != textOf(retypePassword)) {
        showMessage(lang::text(kMismatch));
        return;
    }
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    if (ServerManager::Instance) {
        ServerManager::Instance->changePasswordRequest(
            GameParams::passwordChange(textOf(oldPassword), textOf(newPassword)));
    }
}

void ChangePasswordView::onAnswer(const VNT::VNObject& param) {
    // The loader goes first, whether the change was accepted or refused. A refusal leaves the
    // dialog open for another try, and the message is shown in both cases.
    if (LoaderView::instance) LoaderView::instance->hide();
    const auto answer = readParam<Ludo::model::Responce>(param);
    if (answer.status) hide();
    showMessage(answer.message.value_or(""));
}

}  // namespace LudoGame
