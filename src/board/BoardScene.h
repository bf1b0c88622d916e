#pragma once
// Builds a board scene: loads board.json into the scene root, puts a copy
// of seat.json into each seat place and the end screens on top, and adds
// the controllers (BoardView, PlayerViews, the end screens). The app
// registers the returned builder under "Board" (and the offline scenes with
// their mode). Main thread only.

#include "board/BoardContext.h"
#include "board/BoardView.h"
#include "platform/core/Result.h"
#include "platform/scene/SceneManager.h"

namespace LudoGame::board {

// Fills `sceneRoot`; the new BoardView, or the layout's error.
platform::Result<BoardView*> buildBoard(platform::ui::Node& sceneRoot, const BoardContext& context);

// A scene builder over a context made fresh for each load by `makeContext`.
platform::scene::SceneBuilder buildBoardScene(std::function<BoardContext()> makeContext);

}  // namespace LudoGame::board
