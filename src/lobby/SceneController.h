#pragma once
// Opens the online board: the built-in "Board" scene for the default theme,
// or the selected theme's own board scene from the content catalogue. Not a
// component; a static operation used by the lobby and its panels. Main
// thread only.

#include <functional>

#include "platform/scene/SceneManager.h"
#include "session/GameUtil.h"

namespace LudoGame {

class SceneController {
  public:
    // Reads the selected theme through `gameUtil` (the built-in board when
    // there is none) and loads its board; `onDone` runs once a themed scene
    // is built.
    static void LoadBoardSceneAsync(platform::scene::SceneManager& scenes, GameUtil* gameUtil,
                                    std::function<void()> onDone = {});
    // Whether a theme's `prefabId` names the built-in board ("default",
    // trimmed, any case).
    static bool isDefaultTheme(std::string_view prefabId);
};

}  // namespace LudoGame
