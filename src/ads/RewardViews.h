#pragma once
// Puts the rewarded-ad screens into a lobby: the free-coins button
// (ads/rewardVideo.json, RewardVideoOnLobbyView) into its header and the
// low-coin offer (ads/adIntro.json, AdIntroView) among its panels. Main
// thread only.

#include <filesystem>

#include "ads/RewardVideoOnLobbyView.h"
#include "platform/core/Result.h"
#include "platform/ui/Node.h"

namespace LudoGame {

// `layoutFolder` holds ads/; an error names the layout that failed.
platform::Status addRewardViews(platform::ui::Node& lobbyRoot,
                                const std::filesystem::path& layoutFolder,
                                RewardVideoOnLobbyView::Services services);

}  // namespace LudoGame
