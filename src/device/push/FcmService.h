#pragma once
// The push service of the app, alive for the whole run: it starts the
// device's messaging client, keeps its token (the preference "Token", which
// the lobby registers with the web server after every login and sign-up),
// follows the broadcast topics ("joingame", "promotion", and the platform's
// name followed by the app version) and acts on each message as
// `actionFor` decides: an invitation with a notification asks in the
// notification dialog and, on yes, walks the lobby into that table's
// selection (`OpenGameSequence`); a data-only invitation does so at once,
// in the lobby only, replacing one such walk still running; a link opens in
// the in-app web view or the device's browser. Not the messaging client
// itself (platform/messaging). Main thread only.

#include <functional>
#include <string>

#include "device/PushTokenPreference.h"
#include "device/push/OpenGameSequence.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/messaging/PushMessaging.h"
#include "platform/scene/SceneManager.h"

namespace LudoGame {

class FcmService {
  public:
    // Where a message's link goes.
    struct Links {
        std::function<void(const std::string& url)> openInApp;
        std::function<void(const std::string& url)> openBrowser;
    };

    struct Services {
        platform::messaging::PushMessaging& messaging;
        PushTokenPreference& token;
        platform::scene::SceneManager& scenes;
        platform::Scheduler& scheduler;
        OpenGameSequence::Lobby lobby;
        Links links;
        // Registers a token that came while a player is signed in, so that
        // the player's messages reach this device before the next login.
        std::function<void()> registerToken;
        std::string platformName;
        std::string appVersion;
    };

    explicit FcmService(Services services);

    // Starts messaging. The notification permission is asked where the
    // player meets it (settings), not here: on the desktop the question
    // would stand over the first lobby before the player did anything.
    void start();

    // The invitation last shown in the dialog.
    const std::string& players() const { return players_; }
    const std::string& gameId() const { return gameId_; }
    // For tests and the app's status: whether messaging is up.
    bool available() const { return available_; }

    // What a message does; the messaging client's handler calls it.
    void onMessageReceived(const platform::messaging::PushMessage* message);

  private:
    void onDependencies(platform::messaging::DependencyStatus status);
    void handle(const platform::messaging::PushMessage& message);
    void openGame(const std::string& players, const std::string& gameId, bool replaceRunning);

    Services services_;
    bool available_ = false;
    std::string players_;
    std::string gameId_;
    platform::Subscription tokenHandler_;
    platform::Subscription messageHandler_;
    // The walk of the last data-only invitation, and those from the dialog.
    platform::Sequence dataOnly_;
    platform::SequenceGroup fromDialog_;
};

}  // namespace LudoGame
