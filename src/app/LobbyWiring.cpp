#include "app/LobbyWiring.h"

#include "board/BoardContext.h"
#include "board/BoardScene.h"
#include "lobby/LobbyScene.h"
#include "offline/LocalBoardScene.h"

namespace app {

LobbyWiring::LobbyWiring(Services services) : services_(std::move(services)) {}

platform::Status LobbyWiring::registerScenes() {
    LudoGame::LobbyContext lobby{services_.scenes, services_.store, services_.appVersion,
                                 services_.layoutFolder};
    lobby.hooks = &lobbyHooks_;
    lobby.deviceId = services_.deviceId;
    lobby.rest = services_.rest;
    lobby.gameUtil = services_.gameUtil;
    lobby.playOnStart = &playOnStart_;
    lobby.moreGamesUrl = services_.moreGamesUrl;
    lobby.imagePicker = &services_.imagePicker;
    lobby.kycPhotos = &services_.kycPhotos;
    LudoGame::registerLobbyScene(services_.scenes, lobby);

    auto geometry = LudoGame::board::BoardGeometry::load(services_.geometryFile);
    if (!geometry) return platform::Error{"board geometry: " + geometry.error()};
    geometry_.emplace(std::move(geometry).value());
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
        return ctx;
    };
    services_.scenes.registerScene("Board", LudoGame::board::buildBoardScene(context));
    services_.scenes.registerScene(
        "withComputerPlayerBoard",
        LudoGame::offline::buildLocalBoardScene(context, LudoGame::BoardMode::Computer));
    services_.scenes.registerScene(
        "LocalPlayerBoard",
        LudoGame::offline::buildLocalBoardScene(context, LudoGame::BoardMode::LocalPlayers));
    return platform::success();
}

}  // namespace app
