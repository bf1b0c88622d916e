/*
 * Connects the settings dialog's switches to the stored preferences, and its entries to the app's
 * other screens and the server. First awake finds the parts and subscribes the buttons, then start
 * applies the stored values and lays out the entries that remain visible. Account deletion goes
 * from deleteAccount through the confirmation dialog to confirmDeletion, and ends in the lobby's
 * log-out when the server agrees. Those callbacks can outlive the screen, so they hold a Ref to
 * it.
 */
#include "account/SettingView.h"

#include <functional>

#include "account/ConfirmView.h"
#include "account/DialogParts.h"
#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/SoundManager.h"
#include "account/lang/LanguageController.h"
#include "platform/device/LinkOpener.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/model/RecordJson.h"
#include "session/model/WebRecords.h"

namespace LudoGame {

namespace {

// Tests the app first, since the screen can be asked before one exists.
bool signedIn() {
    return App::instance && App::instance->user().has_value();
}

platform::ui::Ref<platform::ui::Toggle> toggle(platform::ui::Node& root, std::string_view name) {
    return platform::ui::Ref<platform::ui::Toggle>(
        platform::ui::find<platform::ui::Toggle>(root, name));
}

}  // namespace

void SettingView::awake() {
    platform::ui::Node& root = node();
    popUp = dialog::part(root, "popUp");
    Audio = toggle(root, "Audio");
    music = toggle(root, "music");
    vibrate = toggle(root, "vibrate");
    // These two names are looked up twice, here as nodes that start can hide and below as buttons.
    kycGo = dialog::part(root, "kycGo");
    withdrawalGo = dialog::part(root, "withdrawalGo");
    const std::pair<std::string_view, std::function<void()>> entries[] = {
        {"closeButton", [this] { closeButton(); }},
        {"languageButton", [this] { languageClick(); }},
        {"privacyPolicyButton", [this] { privacyPolicy(); }},
        {"storeButton", [this] { store(); }},
        {"moreGamesButton", [this] { moreGames(); }},
        {"anotherGamesButton", [this] { anotherGames(); }},
        {"kycGo", [this] { kycOpen(); }},
        {"withdrawalGo", [this] { withdrawalOpen(); }},
        {"supportChatButton", [this] { supportChatOpen(); }},
        {"supportEmailButton", [this] { supportEmail(); }},
        {"deleteAccountButton", [this] { deleteAccount(); }},
    };
    // Entries whose button is not in the layout are passed over.
    for (const auto& [name, action] : entries) {
        if (auto* b = dialog::button(root, name).get())
            subscriptions_.push_back(b->onClick.subscribe(action));
    }
}

// The order matters: stored values, then listeners, then hiding the cash entries, then closing the
// gaps they leave.
void SettingView::start() {
    const std::pair<platform::ui::Ref<platform::ui::Toggle>*, Constants::IntKey> switches[] = {
        {&Audio, Constants::PKeys::AUDIO},
        {&music, Constants::PKeys::MUSIC},
        {&vibrate, Constants::PKeys::VIBRATE},
    };
    for (const auto& [ref, key] : switches) {
        // Only a stored 0 changes a switch; with another value it keeps the state the layout gave
        // it.
        if (auto* t = ref->get(); t && services_.store.get(key) == 0) t->setIsOn(false);
    }
    // Listened to only now, so that the states read above are not stored back.
    if (auto* t = Audio.get())
        subscriptions_.push_back(t->onValueChanged.subscribe([this](bool) { audioClick(); }));
    if (auto* t = music.get())
        subscriptions_.push_back(t->onValueChanged.subscribe([this](bool) { musicClick(); }));
    if (auto* t = vibrate.get())
        subscriptions_.push_back(t->onValueChanged.subscribe([this](bool) { vibrateClick(); }));
    // Must come before the loop below, which recognises hidden entries by their inactive state.
    if (!services_.cashGame) {
        if (auto* n = kycGo.get()) n->setActive(false);
        if (auto* n = withdrawalGo.get()) n->setActive(false);
    }
    // The entries shown close up, with no gaps where hidden ones were, and
    // the pop-up ends below the last.
    if (platform::ui::Node* list = platform::ui::findNode(node(), "entries")) {
        float y = 0;
        float hidden = 0;
        // Each visible entry takes the next free place and each hidden one adds a step to the
        // height to remove. With five entries and the third and fourth hidden, the others sit at
        // 0, 105 and 210, and the pop-up becomes 210 shorter.
        for (std::size_t i = 0; i < list->childCount(); ++i) {
            platform::ui::Node& entry = *list->child(i);
            if (!entry.activeSelf()) {
                hidden += kEntryStep;
                continue;
            }
            entry.setPosition({entry.position().x, y});
            y += kEntryStep;
        }
        if (platform::ui::Node* p = popUp.get()) {
            // The height is reduced from its present value, so running this again on the same
            // layout would shorten the pop-up a second time.
            p->setSizeDelta({p->sizeDelta().x, p->sizeDelta().y - hidden});
        }
    }
}

void SettingView::show() {
    dialog::playPopUpSound();
    dialog::open(node(), popUp.get());
}

void SettingView::hide() {
    node().setActive(false);
}

void SettingView::close() {
    // Does nothing when already hidden, so a late server answer does not start the closing
    // sequence again.
    if (node().activeSelf()) dialog::close(node(), popUp.get());
}

void SettingView::closeButton() {
    stage().playClickSound();
    close();
}

// Stores 1 or 0 from the switch's new state, and a missing switch counts as off.
void SettingView::audioClick() {
    stage().playClickSound();
    services_.store.set(Constants::PKeys::AUDIO, Audio.get() && Audio->isOn() ? 1 : 0);
}

void SettingView::musicClick() {
    stage().playClickSound();
    services_.store.set(Constants::PKeys::MUSIC, music.get() && music->isOn() ? 1 : 0);
    // Called after the store has the new value, because the call itself passes no state along.
    if (SoundManager::instance) SoundManager::instance->backgroundMusic();
}

void SettingView::vibrateClick() {
    stage().playClickSound();
    services_.store.set(Constants::PKeys::VIBRATE, vibrate.get() && vibrate->isOn() ? 1 : 0);
}

void SettingView::languageClick() {
    stage().playClickSound();
    services_.hooks.openLanguage();
    hide();
}

void SettingView::privacyPolicy() {
    stage().playClickSound();
    // The address comes from the REST client, so without one the entry only plays its click.
    if (services_.rest) services_.hooks.openWebView(services_.rest->siteUrl().PRIVACY);
}

void SettingView::moreGames() {
    stage().playClickSound();
    if (services_.rest) services_.hooks.openWebView(services_.rest->siteUrl().BASE_URL);
}

void SettingView::anotherGames() {
    // Plays no click of its own, as moreGames already does.
    moreGames();
}

void SettingView::store() {
    stage().playClickSound();
    // Hidden at once in both cases, so neither the store nor the login panel has the settings over
    // it.
    hide();
    if (signedIn()) {
        services_.hooks.openStore();
    } else {
        services_.hooks.showLogInPanel();
    }
}

// Takes the hook as a member pointer, so the three entries share one sign-in test. The settings
// close whichever way the test goes.
void SettingView::signedInEntry(void (SettingHooks::*open)()) {
    if (signedIn()) {
        stage().playClickSound();
        (services_.hooks.*open)();
    } else {
        services_.hooks.showLogInPanel();
    }
    close();
}

void SettingView::kycOpen() {
    signedInEntry(&SettingHooks::openKyc);
}

void SettingView::withdrawalOpen() {
    signedInEntry(&SettingHooks::openWithdrawal);
}

void SettingView::supportChatOpen() {
    signedInEntry(&SettingHooks::openSupportChat);
}

void SettingView::supportEmail() {
    stage().playClickSound();
    services_.hooks.openMail(platform::device::mailtoLink(services_.supportMail, "", ""));
}

// Only asks the question; nothing is sent until the player agrees.
void SettingView::deleteAccount() {
    ConfirmView* confirm = ConfirmView::instance;
    if (!confirm) return;
    // The confirmation dialog keeps the callbacks, so they must not rely on this screen still
    // being there.
    platform::ui::Ref<SettingView> self(*this);
    confirm->show(
        kDeleteMessage, kDeleteTitle,
        [self] {
            // The question goes away first, so it is not left open beside the loader or message
            // that confirmDeletion shows.
            if (ConfirmView::instance) ConfirmView::instance->hide();
            if (SettingView* view = self.get()) view->confirmDeletion();
        },
        [] {
            if (ConfirmView::instance) ConfirmView::instance->hide();
        });
}

void SettingView::confirmDeletion() {
    // Must stay ahead of the request, which reads the token from the app's user without testing
    // again.
    if (!signedIn()) {
        dialog::showMessage(kAlreadyDeleted);
        return;
    }
    if (!services_.rest) {
        dialog::showMessage(dialog::kServerUnreachable);
        return;
    }
    // Both callbacks below take the loader down, so it goes away on an answer and on an error
    // alike.
    dialog::showLoader(lang::text(LoaderView::kPleaseWait));
    platform::ui::Ref<SettingView> self(*this);
    // The loader and the messages do not need this screen, so the player learns the outcome even
    // if it has gone.
    services_.rest->wsPost(
        services_.rest->siteUrl().DELETE_ACCOUNT, {{"token", App::instance->user()->token}},
        [self](const std::string& body) {
            dialog::hideLoader();
            const auto answer = Ludo::model::readJson<Ludo::model::ApiBase>(std::string_view(body));
            // A body that is not the expected JSON is reported like a server that cannot be
            // reached.
            if (!answer) {
                dialog::showMessage(dialog::kServerUnreachable);
                return;
            }
            dialog::showMessage(answer->message.value_or(""));
            SettingView* view = self.get();
            // A refusal ends here with its message shown, and the player stays signed in with the
            // settings open.
            if (!answer->status || !view) return;
            // Logs out only after the server has confirmed, since the request needs the token of
            // the signed-in user.
            view->services_.hooks.logOut();
            view->close();
        },
        [](const std::string& error) {
            dialog::hideLoader();
            dialog::showMessage(error);
        });
}

}  // namespace LudoGame
