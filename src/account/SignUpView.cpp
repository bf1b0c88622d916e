/*
 * Runs the sign-up form: it looks up its inputs and buttons by name, sends what was typed to the
 * game server and switches to the log-in panel on request. A click on sign-up first checks the
 * connection, then registers and shows the loader; the server's answer comes back through the
 * static `signUpEventer`, whose handler hides the loader. All subscriptions sit in one list that
 * is cleared on destruction.
 */
#include "account/SignUpView.h"

#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/LogInView.h"
#include "account/MessageView.h"
#include "net/VNObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsLobby.h"
#include "session/GameParams.h"
#include "session/ServerManager.h"

namespace LudoGame {

namespace {

// An input missing from the layout reads as empty text.
std::string textOf(const platform::ui::Ref<platform::ui::InputField>& field) {
    return field.get() ? field->text() : std::string();
}

platform::ui::Ref<platform::ui::InputField> input(platform::ui::Node& root, std::string_view name) {
    return platform::ui::Ref<platform::ui::InputField>(
        platform::ui::find<platform::ui::InputField>(root, name));
}

}  // namespace

void SignUpView::awake() {
    userName = input(node(), "userName");
    emailId = input(node(), "emailId");
    password = input(node(), "password");
    for (auto* field : {userName.get(), emailId.get(), password.get()}) {
        if (field) field->setText("");
    }
    subscriptions_.push_back(
        dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); }));
    if (auto* b = dialog::button(node(), "signUpButton").get()) {
        subscriptions_.push_back(b->onClick.subscribe([this] { OnSignUpClick(); }));
    }
    if (auto* b = dialog::button(node(), "logInButton").get()) {
        subscriptions_.push_back(b->onClick.subscribe([this] { OnLogInClick(); }));
    }
    // The handler captures nothing of the panel and only touches the shared loader.
    subscriptions_.push_back(ServerManager::signUpEventer.subscribe([](const VNT::VNObject&) {
        if (LoaderView::instance) LoaderView::instance->hide();
    }));
}

void SignUpView::start() {
    // Keeps a panel that was set or found earlier, so calling this again costs nothing and looks
    // again only while the ref is empty.
    if (loginPanel.get()) return;
    if (platform::ui::Node* parent = node().parent()) {
        loginPanel =
            platform::ui::Ref<LogInView>(platform::ui::find<LogInView>(*parent, "LogInPanel"));
    }
}

void SignUpView::onDestroy() {
    // The button handlers capture `this`, so their subscriptions must not outlast the panel.
    subscriptions_.clear();
}

void SignUpView::show() {
    dialog::open(node(), platform::ui::findNode(node(), "popUp"));
}

void SignUpView::hide() {
    // Closing a panel that is already inactive does nothing, so the closing animation is not run
    // on a hidden node.
    if (!node().activeSelf()) return;
    dialog::close(node(), platform::ui::findNode(node(), "popUp"));
}

void SignUpView::OnSignUpClick() {
    stage().playClickSound();
    // Unanswered, the loader would only time out: say why at once.
    if (!ServerManager::connected()) {
        if (MessageView::instance) MessageView::instance->show(ServerManager::connectionProblem());
        return;
    }
    const std::string email = textOf(emailId);
    // The e-mail goes out twice: here as an extra parameter, and below as the user name of the
    // registration.
    VNT::VNObject extra = GameParams::signUp(email, textOf(userName), deviceId_,
                                             store_.get(Constants::PKeys::ReferCode),
                                             store_.get(Constants::PKeys::AgentCode));
    if (ServerManager::Instance && ServerManager::Instance->vnt()) {
        ServerManager::Instance->vnt()->register_(std::string(Constants::Lobby::LUDO_LOBBY), email,
                                                  textOf(password), &extra);
    }
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    platform::Log::info("analytics: sign_up Normal=");
}

void SignUpView::OnLogInClick() {
    stage().playClickSound();
    // Looks for the log-in panel once more, in case it was not there when this panel started.
    start();
    if (auto* panel = loginPanel.get()) panel->show();
    node().setActive(false);
}

}  // namespace LudoGame
