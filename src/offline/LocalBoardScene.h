#pragma once
// Builds an offline board scene ("LocalPlayerBoard" or
// "withComputerPlayerBoard"): the shared board with its end screens, and the
// offline engine `LocalBoardView` beside it. The board's requests go to a
// `LocalBoardRequests` that the builder owns. Main thread only.

#include <functional>
#include <memory>

#include "board/BoardContext.h"
#include "board/RandomSource.h"
#include "offline/LocalBoardView.h"
#include "platform/core/Result.h"
#include "platform/scene/SceneManager.h"

namespace LudoGame::offline {

// Fills `sceneRoot` from `context` (whose requests are replaced by the
// offline ones, which must outlive the scene); the new engine or the
// layout's error. `random` may be null (entropy-seeded dice).
platform::Result<LocalBoardView*> buildLocalBoard(platform::ui::Node& sceneRoot,
                                                  const BoardContext& context,
                                                  BoardRequests& offlineRequests,
                                                  std::unique_ptr<RandomSource> random = nullptr);

// A scene builder over a context made fresh for each load; `mode` is
// `BoardMode::LocalPlayers` or `BoardMode::Computer`.
platform::scene::SceneBuilder buildLocalBoardScene(std::function<BoardContext()> makeContext,
                                                   BoardMode mode);

}  // namespace LudoGame::offline
