#pragma once
// Opens the online board: the built-in "Board" scene for the default theme,
// or the selected theme's own board scene from the content catalogue, also
// on a granted room join. Not a component; static operations used by the
// lobby and its panels. Main
// thread only.

#include <functional>

#include "net/VNObject.h"
#include "platform/scene/SceneManager.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"
#include "session/model/Responce.h"

namespace LudoGame {

class SceneController {
  public:
    // Reads the selected theme through `gameUtil` (the built-in board when
    // there is none) and loads its board; `onDone` runs once a themed scene
    // is built.
    static void LoadBoardSceneAsync(platform::scene::SceneManager& scenes, GameUtil* gameUtil,
                                    std::function<void()> onDone = {});
    // A room-join answer ("JoinRoomRequest"), read: when granted, stores 1
    // under "MULTI_PLAYER", its `roomCategory` and "ROOM_NAME", stops the
    // background music and opens the online board.
    static Ludo::model::Responce enterRoom(const VNT::VNObject& answer, LocalStore& store,
                                           platform::scene::SceneManager& scenes,
                                           GameUtil* gameUtil);
    // Whether a theme's `prefabId` names the built-in board ("default",
    // trimmed, any case).
    static bool isDefaultTheme(std::string_view prefabId);
};

}  // namespace LudoGame
