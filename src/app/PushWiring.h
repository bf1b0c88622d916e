#pragma once
// What the push service and the app links reach in the app: the lobby of
// the open-game sequence (`LobbyView::instance`, its selection panel, the
// loading overlay, the session's connection), the lobby's private-table join
// for a table link, and where a message's link opens. Main thread only.

#include "device/links/DeepLinkManager.h"
#include "device/push/FcmService.h"
#include "platform/device/LinkOpener.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace app {

LudoGame::OpenGameSequence::Lobby pushLobby();
LudoGame::FcmService::Links pushLinks(platform::device::LinkOpener& links);
LudoGame::DeepLinkManager::Lobby linkLobby();
// Registers the stored push token for the signed-in player, if any, as
// the lobby does after a login (whatever screen is open).
void registerPushTokenNow(LudoGame::RestClient& rest, const LudoGame::LocalStore& store);

}  // namespace app
