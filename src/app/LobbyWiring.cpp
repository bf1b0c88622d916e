/*
 * Registers the lobby, the boards, the recent matches and the replay with the scene manager, and
 * builds the dialog that stays across scenes. The builders get pointers into this object and
 * lambdas that capture it, so it must stay in place for as long as the scenes can be opened. The
 * board scenes share one context maker, which also leaves any theme problem in a member for the
 * wrapper around the build to show.
 */
#include "app/LobbyWiring.h"

#include <chrono>

#include "account/ConstantsScene.h"
#include "ads/RewardViews.h"
#include "board/BoardContext.h"
#include "board/BoardScene.h"
#include "board/ReplayScene.h"
#include "board/RequirePlayerNotFoundView.h"
#include "lobby/LobbyScene.h"
#include "lobby/RecentMatchesView.h"
#include "offline/LocalBoardScene.h"
#include "platform/core/Log.h"
#include "platform/ui/LayoutLoader.h"

namespace app {

LobbyWiring::LobbyWiring(Services services) : services_(std::move(services)) {
    // Reads the member because the parameter has just been moved from. Without both the helper and
    // the catalogue there is no theme lookup, and the context's theme is left as it was
    // constructed.
    if (services_.gameUtil && services_.content)
        themes_.emplace(*services_.gameUtil, *services_.content);
}

platform::Status LobbyWiring::addNoOpponentDialog() {
    // The dialog is loaded under the scene manager's kept root and marked to stay on load, so it
    // is built once here instead of by each scene.
    auto built = platform::ui::LayoutLoader().loadFile(
        services_.layoutFolder / "shell" / "requirePlayerNotFound.json",
        services_.scenes.keptRoot());
    if (!built) return platform::Error{built.error()};
    (*built)->setKeepOnLoad(true);
    (*built)->addComponent<LudoGame::RequirePlayerNotFoundView>(services_.scenes);
    return platform::success();
}

// Stops at the first failure, and the order decides what is left: the lobby is registered before
// the dialog and the geometry are loaded, so it is there even when one of them fails, while the
// boards, the recent matches and the replay are not.
platform::Status LobbyWiring::registerScenes() {
    LudoGame::LobbyContext lobby{services_.scenes, services_.store, services_.appVersion,
                                 services_.layoutFolder};
    lobby.hooks = &lobbyHooks_;
    lobby.deviceId = services_.deviceId;
    lobby.rest = services_.rest;
    lobby.gameUtil = services_.gameUtil;
    // Passed as a pointer, so what counts is the member's content when the lobby reads it, not its
    // content now.
    lobby.playOnStart = &playOnStart_;
    lobby.moreGamesUrl = services_.moreGamesUrl;
    lobby.addPanels = [this](platform::ui::Node& root) {
        LudoGame::RestClient* rest = services_.rest;
        return LudoGame::addRewardViews(
            root, services_.layoutFolder,
            {services_.store, [rest] {
                 // The REST client's time is preferred, with the device's clock as the fallback.
                 // Both returns must have the same type for the lambda to compile, hence the
                 // explicit 64-bit value.
                 if (rest) return rest->nowMs();
                 return std::int64_t{std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count()};
             }});
    };
    lobby.imagePicker = &services_.imagePicker;
    lobby.kycPhotos = &services_.kycPhotos;
    LudoGame::registerLobbyScene(services_.scenes, lobby);
    if (platform::Status added = addNoOpponentDialog(); !added) return added;

    auto geometry = LudoGame::board::BoardGeometry::load(services_.geometryFile);
    if (!geometry) return platform::Error{"board geometry: " + geometry.error()};
    // Must be filled before a board is built, because the context maker dereferences it.
    geometry_.emplace(std::move(geometry).value());
    // Each call makes a new context and looks the theme up again, so a pick changed between two
    // games counts for the next one.
    auto context = [this] {
        LudoGame::BoardContext ctx{services_.loop,
                                   services_.stage,
                                   services_.tweens,
                                   services_.store,
                                   requests_,
                                   *geometry_,
                                   services_.layoutFolder / "board"};
        ctx.hooks = &boardHooks_;
        ctx.scenes = &services_.scenes;
        ctx.gameUtil = services_.gameUtil;
        ctx.cache = services_.cache;
        ctx.layouts = &boardLayouts_;
        if (themes_) {
            BoardThemes::Choice choice = themes_->current();
            ctx.theme = std::move(choice.theme);
            themeProblem_ = std::move(choice.problem);
        }
        return ctx;
    };
    // Once the board is up it says why it is not on its theme.
    const auto themed = [this](platform::scene::SceneBuilder build) {
        // The build has to run first, since that is when the context maker can set the problem.
        // The exchange empties the member even when the build failed, so an old message cannot
        // turn up on a later board.
        return [this, build = std::move(build)](platform::ui::Node& root) -> platform::Status {
            platform::Status built = build(root);
            if (const std::string problem = std::exchange(themeProblem_, {});
                built && !problem.empty())
                boardHooks_.showMessage(problem);
            return built;
        };
    };
    services_.scenes.registerScene("Board", themed(LudoGame::board::buildBoardScene(context)));
    services_.scenes.registerScene(
        "withComputerPlayerBoard",
        themed(LudoGame::offline::buildLocalBoardScene(context, LudoGame::BoardMode::Computer)));
    services_.scenes.registerScene("LocalPlayerBoard",
                                   themed(LudoGame::offline::buildLocalBoardScene(
                                       context, LudoGame::BoardMode::LocalPlayers)));

    namespace Scene = LudoGame::Constants::Scene;
    services_.scenes.registerScene(
        std::string(Scene::RECENT_MATCHES_SCENE),
        LudoGame::buildRecentMatchesScene(services_.scenes, services_.history,
                                          services_.layoutFolder));
    // The name refers to the manager itself, so the lambda that captures it by reference stays
    // valid after this function returns.
    auto& scenes = services_.scenes;
    const auto load = [&scenes](std::string_view scene) {
        if (auto loaded = scenes.load(scene); !loaded) platform::Log::error(loaded.error());
    };
    // The replay uses the same context maker but not the `themed` wrapper, so that wrapper's
    // message is not shown for it. Its two callbacks go back to the list of matches and load the
    // replay scene afresh.
    services_.scenes.registerScene(
        std::string(Scene::REPLAY_SCENE),
        LudoGame::board::buildReplayScene({context,
                                           services_.history,
                                           replayRequests_,
                                           {[load] { load(Scene::RECENT_MATCHES_SCENE); },
                                            [load] { load(Scene::REPLAY_SCENE); }}}));
    return platform::success();
}

}  // namespace app
