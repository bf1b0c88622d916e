/*
 * Connects the messaging client to the app. `start` asks for the client's dependencies, and only
 * when they are available are the handlers attached and the topics subscribed. From then on a
 * message passes through `onMessageReceived` to `handle`, which switches on the action chosen by
 * `actionFor`; both kinds of invitation end in `openGame`. The walks started there are coroutines
 * held by this object.
 */
#include "device/push/FcmService.h"

#include "account/NotificationView.h"
#include "device/push/PushInvitation.h"
#include "platform/core/Log.h"

namespace LudoGame {

using platform::Log;
using platform::messaging::DependencyStatus;
using platform::messaging::PushMessage;

FcmService::FcmService(Services services) : services_(std::move(services)) {}

void FcmService::start() {
    services_.messaging.checkAndFixDependencies(
        [this](DependencyStatus status) { onDependencies(status); });
}

void FcmService::onDependencies(DependencyStatus status) {
    if (status == DependencyStatus::Available) {
        available_ = true;
        // The handlers are attached before the topics are subscribed, so they are in place when
        // the first topic message comes.
        tokenHandler_ =
            services_.messaging.tokenReceived.subscribe([this](const std::string& token) {
                Log::info("Received Registration Token: " + token);
                // The token is handed over before `registerToken` is called, so the registration
                // comes after the new token is known.
                services_.token.onNewToken(token);
                if (services_.registerToken) services_.registerToken();
            });
        messageHandler_ = services_.messaging.messageReceived.subscribe(
            [this](const PushMessage& message) { onMessageReceived(&message); });
        services_.messaging.subscribe("joingame");
        services_.messaging.subscribe("promotion");
        services_.messaging.subscribe(services_.platformName + services_.appVersion);
        // Crash reports are this run's log: uncaught failures are logged as
        // fatal where they are caught.
        Log::info("crash reports: uncaught exceptions are reported as fatal");
    } else {
        Log::error(std::string("Could not resolve all Firebase dependencies: ") +
                   platform::messaging::dependencyStatusName(status));
    }
    Log::info("Push Notification Subscribe as " + services_.platformName + services_.appVersion);
}

void FcmService::onMessageReceived(const PushMessage* message) {
    // The subscription passes the address of a real message; null can come only from a direct
    // caller.
    if (!message) {
        Log::info("OnMessageReceived Data:NULL");
        return;
    }
    // A bad message never takes the app down.
    try {
        // An exception derived from `std::exception` ends this message only and is logged with its
        // id.
        handle(*message);
    } catch (const std::exception& e) {
        Log::error(std::string("push message ") + message->messageId + " failed: " + e.what());
    }
}

void FcmService::handle(const PushMessage& message) {
    const PushAction action = actionFor(message);
    switch (action.kind) {
        case PushAction::Kind::None:
            Log::info("OnMessageReceived Data:NULL");
            return;
        case PushAction::Kind::AskToJoin:
            // Kept in members because the dialog is answered after `action` is gone. The yes
            // handler reads them when it is pressed, so it opens the invitation shown last.
            players_ = action.players;
            gameId_ = action.gameId;
            NotificationView::show(
                action.message,
                [this] {
                    openGame(players_, gameId_, false);
                    if (NotificationView::instance) NotificationView::instance->hide();
                },
                [] {
                    if (NotificationView::instance) NotificationView::instance->hide();
                });
            return;
        case PushAction::Kind::JoinAtOnce:
            // `data` can be dereferenced here: `actionFor` returns this kind only for a message
            // that has data.
            for (const auto& [key, value] : *message.data) Log::info(key + ": " + value);
            // The running walk is cancelled even when the scene check below then starts no new
            // one.
            dataOnly_.cancel();
            if (services_.scenes.activeScene() == "LobbyScene")
                openGame(action.players, action.gameId, true);
            return;
        case PushAction::Kind::OpenInApp:
            services_.links.openInApp(action.url);
            return;
        case PushAction::Kind::OpenBrowser:
            services_.links.openBrowser(action.url);
            return;
    }
}

void FcmService::openGame(const std::string& players, const std::string& gameId,
                          bool replaceRunning) {
    // An id that is not a number stops here, before any walk starts or is replaced.
    const auto tableId = invitationTableId(gameId);
    if (!tableId) {
        Log::warning("push: the table id " + gameId + " is not a number");
        return;
    }
    auto walk = OpenGameSequence::run(services_.scheduler, services_.lobby, players, *tableId);
    if (replaceRunning) {
        // A data-only invitation has one slot, so the newest walk takes it; walks from the dialog
        // are collected in a group and do not displace each other.
        dataOnly_ = std::move(walk);
    } else {
        fromDialog_.add(std::move(walk));
    }
}

}  // namespace LudoGame
