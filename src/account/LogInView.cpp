/*
 * Collects the ways into an account and hands each to whoever carries it out: the server manager
 * for a typed name, `social_` for Google and Facebook. Each click handler checks first that its
 * service exists, then shows the loader while the answer is awaited. Google's answer comes back
 * through an event subscribed in `awake`, Facebook's through callbacks given with the call.
 * `subscriptions_` holds the button and event handlers, most of which capture `this`, so it is
 * emptied when the panel is destroyed.
 */
#include "account/LogInView.h"

#include "account/DialogParts.h"
#include "account/FBController.h"
#include "account/ForgatePasswordView.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/SignUpView.h"
#include "net/VNObject.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsLobby.h"
#include "session/EventParams.h"
#include "session/ServerManager.h"
#include "session/model/RecordJson.h"
#include "session/model/Responce.h"

namespace LudoGame {

namespace {

// The panel's sibling of that name (the panels share one parent).
template <class T>
platform::ui::Ref<T> besideByName(platform::ui::Node& self, std::string_view name) {
    // A panel without a parent has no siblings, so the result is then an empty reference.
    platform::ui::Node* parent = self.parent();
    return platform::ui::Ref<T>(parent ? platform::ui::find<T>(*parent, name) : nullptr);
}

}  // namespace

// `social_` is created only when there is a store; the REST client may still be null and is passed
// on as it is. An empty `social_` makes both social buttons answer with `kNoSocialSignIn`.
LogInView::LogInView(Services services) {
    if (services.store) {
        social_ =
            std::make_unique<SocialLogin>(services.rest, *services.store,
                                          std::move(services.deviceId), std::move(services.logOut));
    }
}

void LogInView::awake() {
    userName = platform::ui::Ref<platform::ui::InputField>(
        platform::ui::find<platform::ui::InputField>(node(), "userName"));
    password = platform::ui::Ref<platform::ui::InputField>(
        platform::ui::find<platform::ui::InputField>(node(), "password"));
    if (auto* f = userName.get()) f->setText("");
    if (auto* f = password.get()) f->setText("");
    subscriptions_.push_back(
        dialog::onClick(dialog::button(node(), "closeButton"), [this] { hide(); }));
    // These buttons are subscribed to directly, because their handlers play the click sound
    // themselves. A button missing from the layout is skipped.
    if (auto* b = dialog::button(node(), "logInButton").get()) {
        subscriptions_.push_back(b->onClick.subscribe([this] { OnLogInClick(); }));
    }
    if (auto* b = dialog::button(node(), "signUpButton").get()) {
        subscriptions_.push_back(b->onClick.subscribe([this] { OnSignUpClick(); }));
    }
    if (auto* b = dialog::button(node(), "forgatePasswordButton").get()) {
        subscriptions_.push_back(b->onClick.subscribe([this] { forgatePassword(); }));
    }
    if (auto* b = dialog::button(node(), "googleLoginButton").get()) {
        subscriptions_.push_back(b->onClick.subscribe([this] { googleLogin(); }));
    }
    if (auto* b = dialog::button(node(), "faceBookLogInButton").get()) {
        subscriptions_.push_back(b->onClick.subscribe([this] { faceBookLogIn(); }));
    }
    // The event is static and not tied to this panel, so the subscription must end before `this`
    // does; `onDestroy` sees to that.
    subscriptions_.push_back(GoogleSigninManager::OnGoogleSignInEvent.subscribe(
        [this](const std::optional<GoogleSignInUser>& user, const std::string& error) {
            onGoogleSignIn(user, error);
        }));
    // Captures nothing: the answer goes to whichever forgotten-password dialog exists when it
    // arrives. An answer without a message is passed on with an empty text.
    subscriptions_.push_back(
        ServerManager::forgatePasswordEventer.subscribe([](const VNT::VNObject& param) {
            const auto answer = readParam<Ludo::model::Responce>(param);
            if (ForgatePasswordView::instance) {
                ForgatePasswordView::instance->answered(answer.status, answer.message.value_or(""));
            }
        }));
}

void LogInView::start() {
    // Looked up here rather than in `awake`, and only if nobody has set the panel already.
    // `OnSignUpClick` tries again, for a panel that was added beside this one later.
    if (!signUpPanel.get()) signUpPanel = besideByName<SignUpView>(node(), "SignUpPanel");
}

void LogInView::onDestroy() {
    subscriptions_.clear();
}

void LogInView::show() {
    dialog::open(node(), platform::ui::findNode(node(), "popUp"));
}

void LogInView::hide() {
    // A panel that is already hidden must not run the closing animation.
    if (!node().activeSelf()) return;
    dialog::close(node(), platform::ui::findNode(node(), "popUp"));
}

void LogInView::OnLogInClick() {
    stage().playClickSound();
    // Unanswered, the loader would only time out: say why at once.
    if (!ServerManager::connected()) {
        if (MessageView::instance) MessageView::instance->show(ServerManager::connectionProblem());
        return;
    }
    if (ServerManager::Instance) {
        // The texts are read at the moment of the click; an input field missing from the layout
        // counts as empty text.
        ServerManager::Instance->login(std::string(Constants::Lobby::LUDO_LOBBY),
                                       userName.get() ? userName->text() : "",
                                       password.get() ? password->text() : "");
    }
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
}

void LogInView::OnSignUpClick() {
    stage().playClickSound();
    if (!signUpPanel.get()) signUpPanel = besideByName<SignUpView>(node(), "SignUpPanel");
    if (auto* panel = signUpPanel.get()) panel->show();
    // Hidden at once, without the closing animation, as the sign-up panel takes its place.
    node().setActive(false);
}

void LogInView::googleLogin() {
    stage().playClickSound();
    if (!GoogleSigninManager::Instance || !social_) {
        if (MessageView::instance) MessageView::instance->show(kNoSocialSignIn);
        return;
    }
    // The loader goes up before the sign-in starts, so that a failure reported straight away finds
    // it there to hide.
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    GoogleSigninManager::Instance->OnSignIn();
}

void LogInView::onGoogleSignIn(const std::optional<GoogleSignInUser>& user,
                               const std::string& error) {
    // No user means that the sign-in failed and `error` says why. With a user the loader is left
    // alone here, because the exchange for the game's token is only starting.
    if (!user) {
        if (LoaderView::instance) LoaderView::instance->hide();
        if (MessageView::instance) MessageView::instance->show(error);
        return;
    }
    if (social_) social_->google(*user);
}

void LogInView::faceBookLogIn() {
    stage().playClickSound();
    if (!FBController::instance || !social_) {
        if (MessageView::instance) MessageView::instance->show(kNoSocialSignIn);
        return;
    }
    if (LoaderView::instance) LoaderView::instance->show(LoaderView::kPleaseWait);
    // The answer may come after the panel is gone, so the callback holds a reference that it
    // checks instead of `this`. The failure callback needs nothing from the panel and reports the
    // error either way.
    platform::ui::Ref<LogInView> self(*this);
    FBController::instance->StartFacebookLogin(
        [self](const std::string& id, const std::string& name, const std::string& email,
               const std::string& picture, const std::string& token) {
            if (LogInView* view = self.get(); view && view->social_)
                view->social_->facebook(id, name, email, picture, token);
        },
        [](const std::string& error) {
            if (LoaderView::instance) LoaderView::instance->hide();
            if (MessageView::instance)
                MessageView::instance->show(std::string(kFacebookFailed) + error);
        });
}

void LogInView::forgatePassword() {
    stage().playClickSound();
    if (ForgatePasswordView::instance) ForgatePasswordView::instance->show();
}

}  // namespace LudoGame
