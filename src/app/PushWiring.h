#pragma once
// What the push service reaches in the app: the lobby of the open-game
// sequence (`LobbyView::instance`, its selection panel, the loading overlay,
// the session's connection) and where a message's link opens. Main thread
// only.

#include "device/push/FcmService.h"
#include "platform/device/LinkOpener.h"

namespace app {

LudoGame::OpenGameSequence::Lobby pushLobby();
LudoGame::FcmService::Links pushLinks(platform::device::LinkOpener& links);
// Registers the stored push token for the signed-in player, if any.
void registerPushTokenNow();

}  // namespace app
