/*
 * Builds the shared board from an adjusted copy of the caller's context, then attaches the rules
 * engine to that board's own node. The scene builder wraps these steps with a fixed mode and
 * passes a layout error on to its caller.
 */
#include "offline/LocalBoardScene.h"

#include "board/BoardScene.h"
#include "offline/LocalBoardRequests.h"

namespace LudoGame::offline {

platform::Result<LocalBoardView*> buildLocalBoard(platform::ui::Node& sceneRoot,
                                                  const BoardContext& context,
                                                  BoardRequests& offlineRequests,
                                                  std::unique_ptr<RandomSource> random) {
    // Listed by position in the order BoardContext expects; the fifth entry swaps in the offline
    // requests.
    BoardContext ctx{context.loop,    context.stage,    context.tweens,       context.store,
                     offlineRequests, context.geometry, context.layoutFolder, context.hooks,
                     context.scenes,  context.cache,    context.gameUtil,     context.mode,
                     context.layouts, context.theme};
    // Computer mode passes through unchanged; Online falls back to LocalPlayers.
    if (ctx.mode == BoardMode::Online) ctx.mode = BoardMode::LocalPlayers;
    auto board = board::buildBoard(sceneRoot, ctx);
    if (!board) return platform::Error{board.error()};
    return &(*board)->node().addComponent<LocalBoardView>(**board, std::move(random));
}

platform::scene::SceneBuilder buildLocalBoardScene(std::function<BoardContext()> makeContext,
                                                   BoardMode mode) {
    // The closure holds a share, so the requests live as long as the builder.
    auto requests = std::make_shared<LocalBoardRequests>();
    return [makeContext = std::move(makeContext), mode,
            requests](platform::ui::Node& sceneRoot) -> platform::Status {
        BoardContext context = makeContext();
        context.mode = mode;
        auto built = buildLocalBoard(sceneRoot, context, *requests);
        if (!built) return platform::Error{built.error()};
        return platform::success();
    };
}

}  // namespace LudoGame::offline
