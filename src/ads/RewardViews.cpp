/*
 * Loads two ad layouts into an existing lobby tree and attaches the component that drives each.
 * The button comes first, and a failure stops the work there: if the second layout fails, the
 * button already added stays in the lobby.
 */
#include "ads/RewardViews.h"

#include "ads/AdIntroView.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"

namespace LudoGame {

namespace {

platform::ui::Node& holder(platform::ui::Node& lobbyRoot, std::string_view name) {
    platform::ui::Node* found = platform::ui::findNode(lobbyRoot, name);
    // A lobby without a node of that name still gets the view, placed directly under its root.
    return found ? *found : lobbyRoot;
}

}  // namespace

platform::Status addRewardViews(platform::ui::Node& lobbyRoot,
                                const std::filesystem::path& layoutFolder,
                                RewardVideoOnLobbyView::Services services) {
    const std::filesystem::path folder = layoutFolder / "ads";
    auto button = platform::ui::LayoutLoader().loadFile(folder / "rewardVideo.json",
                                                        holder(lobbyRoot, "header"));
    if (!button) return platform::Error{button.error()};
    (*button)->addComponent<RewardVideoOnLobbyView>(std::move(services));
    auto offer =
        platform::ui::LayoutLoader().loadFile(folder / "adIntro.json", holder(lobbyRoot, "panels"));
    if (!offer) return platform::Error{offer.error()};
    (*offer)->addComponent<AdIntroView>();
    return platform::success();
}

}  // namespace LudoGame
