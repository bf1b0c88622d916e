#pragma once
// Opens the boards on the selected theme. Every board scene ("Board" online,
// "withComputerPlayerBoard" and "LocalPlayerBoard" offline) is the built-in
// board, which puts on the theme picked in the inventory when it opens; a
// theme of the remote content catalogue is downloaded first (its content
// then stays cached). A download that fails or does not match the index
// leaves the board on its built-in look, and the board says so. Also opens the online board on a
// granted room join. Not a component; static operations used by the lobby and its panels. Main
// thread only.

#include <functional>
#include <string_view>

#include "net/VNObject.h"
#include "platform/scene/SceneManager.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"
#include "session/model/Responce.h"

namespace LudoGame {

class SceneController {
  public:
    // Makes the selected theme's content ready on disk (nothing to do for the
    // default theme or one already downloaded), then `ready()`; `ready` runs
    // after a failed download too. `downloading` runs first when bytes have
    // to come.
    static void prepareTheme(GameUtil* gameUtil, std::function<void()> ready,
                             std::function<void()> downloading = {});
    // The online board, once its theme is ready.
    static void LoadBoardSceneAsync(platform::scene::SceneManager& scenes, GameUtil* gameUtil);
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
