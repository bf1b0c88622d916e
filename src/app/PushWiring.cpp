/*
 * Builds the callback bundles through which push messages and app links act on the running app,
 * and registers the push token. The callbacks look up the lobby, loader and message views through
 * their static instances each time they run, so a bundle can be made before a lobby exists and
 * stays usable after one is gone. An action whose view is missing does nothing or logs a warning.
 */
#include "app/PushWiring.h"

#include "account/LoaderView.h"
#include "account/MessageView.h"
#include "account/lang/LanguageController.h"
#include "lobby/LobbyView.h"
#include "lobby/SelectionColor.h"
#include "platform/core/Log.h"
#include "session/App.h"
#include "session/ConstantsPKeys.h"
#include "session/ServerManager.h"

namespace app {

using LudoGame::LobbyView;

LudoGame::OpenGameSequence::Lobby pushLobby() {
    return {
        [] { return LobbyView::instance != nullptr; },
        [] {
            if (LobbyView* lobby = LobbyView::instance) lobby->playClassicClick();
        },
        [] {
            if (auto* loader = LudoGame::LoaderView::instance)
                loader->show(lang::text(LudoGame::LoaderView::kPleaseWait));
        },
        [] { return LudoGame::ServerManager::connected(); },
        [](const std::string& players, std::int32_t tableId) {
            LobbyView* lobby = LobbyView::instance;
            if (!lobby) return;
            if (auto* panel = lobby->selectColorAndPlayerPanel.get())
                panel->selectGameId(players, tableId);
        },
    };
}

// Both callbacks hold links by reference, so the opener must outlive the returned bundle.
LudoGame::FcmService::Links pushLinks(platform::device::LinkOpener& links) {
    return {
        // The in-app web view is not part of the app yet: its pages open in
        // the device's browser meanwhile.
        [&links](const std::string& url) {
            platform::Log::info("push: no in-app web view; opening " + url + " in the browser");
            (void)links.open(url);
        },
        [&links](const std::string& url) { (void)links.open(url); },
    };
}

LudoGame::DeepLinkManager::Lobby linkLobby() {
    auto signedIn = [] {
        return LudoGame::App::instance && LudoGame::App::instance->user().has_value();
    };
    // The callbacks are matched to the bundle's fields by position, so their order here must
    // follow the declaration of Lobby.
    return {
        [] { return LobbyView::instance != nullptr && LudoGame::ServerManager::connected(); },
        signedIn,
        [] {
            if (LobbyView* lobby = LobbyView::instance) lobby->playClassicFriendClick();
        },
        [](const std::string& code) {
            LobbyView* lobby = LobbyView::instance;
            LudoGame::SelectionColor* panel =
                lobby ? lobby->PrivateTablePlayerSeclectPanel.get() : nullptr;
            // A panel object can exist while hidden, so its node must also be active in the scene
            // before the join steps run on it.
            if (!panel || !panel->node().activeInHierarchy()) {
                platform::Log::warning("table link: the private-table panel is not open");
                return;
            }
            // Replays a player's steps in order: choose joining, enter the code, then confirm. The
            // code goes in before the confirming click; if the field is missing, that click still
            // happens.
            panel->joinButtonPrivateTableClick();
            if (auto* field = panel->privateJoinRoomCode.get()) field->setText(code);
            panel->privateJoinRoomClick();
        },
        [](std::string_view message) {
            if (LudoGame::MessageView::instance) LudoGame::MessageView::instance->show(message);
        },
    };
}

void registerPushTokenNow(LudoGame::RestClient& rest, const LudoGame::LocalStore& store) {
    LudoGame::App* app = LudoGame::App::instance;
    // With no app or nobody signed in there is no user name to send, so nothing is posted.
    if (!app || !app->user()) return;
    // Either outcome is only logged, so the caller gets no sign of a failed registration.
    rest.wsPost(
        rest.siteUrl().FCM_URL,
        {{"user.userName", app->user()->USERNAME},
         {"token", store.get(LudoGame::Constants::PKeys::Token)}},
        [](const std::string& body) { platform::Log::info("fcm: " + body); },
        [](const std::string& error) { platform::Log::info("fcm: " + error); });
}

}  // namespace app
