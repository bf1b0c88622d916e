#pragma once
// What a board is built with: the frame loop, stage and tween engine, the
// preferences, the optional session services (scenes, cache, picture
// helper), the request sender and the app hooks, the folder of the board's
// layout files and the board geometry. Everything referenced must outlive
// the board. Main thread only.

#include <filesystem>

#include "board/BoardGeometry.h"
#include "board/BoardHooks.h"
#include "board/BoardRequests.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Stage.h"
#include "session/CacheService.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"

namespace LudoGame {

// Which board scene this is. A replay shows a finished online match from
// its record: the server's messages come from the replay instead of the
// session, and the board sends nothing and takes no taps.
enum class BoardMode { Online, LocalPlayers, Computer, Replay };

struct BoardContext {
    platform::FrameLoop& loop;
    platform::ui::Stage& stage;
    platform::anim::TweenEngine& tweens;
    LocalStore& store;
    BoardRequests& requests;
    board::BoardGeometry geometry;
    std::filesystem::path layoutFolder;  // holds board.json, seat.json, …
    BoardHooks* hooks = nullptr;
    platform::scene::SceneManager* scenes = nullptr;
    CacheService* cache = nullptr;
    GameUtil* gameUtil = nullptr;
    BoardMode mode = BoardMode::Online;
};

}  // namespace LudoGame
