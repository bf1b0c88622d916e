#pragma once
// Builds the "LobbyScene": the lobby layout (lobby/lobby.json) with the
// update dialog, the online-mode chooser, the four selection panels, the
// how-to-play pop-up, the wallet's screens (add cash, withdrawals, KYC) and
// the account panels (login, sign-up, forgotten and changed password)
// loaded into it, and their controllers attached: the home banner slider
// and the game-type carousel (both stepping on their own) among them. The
// context's referenced services must outlive every use of the builder. Main
// thread only.

#include "lobby/LobbyContext.h"
#include "lobby/LobbyView.h"
#include "platform/core/Result.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Node.h"

namespace LudoGame {

// Fills `sceneRoot`; the new LobbyView, or the first layout's error.
platform::Result<LobbyView*> buildLobby(platform::ui::Node& sceneRoot, const LobbyContext& context);

// Registers the builder under "LobbyScene".
void registerLobbyScene(platform::scene::SceneManager& scenes, LobbyContext context);

}  // namespace LudoGame
