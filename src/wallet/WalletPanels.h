#pragma once
// The wallet's screens of the lobby, loaded from wallet/ under `holder`:
// the add-cash pop-up and the withdrawal screen with its list. The in-app
// browser is not among them: it lives across scenes (WebViewController).
// Main thread only.

#include <filesystem>

#include "platform/core/Result.h"
#include "platform/ui/Node.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace LudoGame {

// `rest` gives the payment page's address; without one the amounts open
// nothing. The first layout that fails is named.
platform::Status buildWalletPanels(platform::ui::Node& holder,
                                   const std::filesystem::path& layoutFolder, LocalStore& store,
                                   const RestClient* rest);

}  // namespace LudoGame
