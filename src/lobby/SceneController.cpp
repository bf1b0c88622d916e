/*
 * Takes a granted room answer to an open board: enterRoom stores the room's values,
 * LoadBoardSceneAsync passes the board load on as a callback, and prepareTheme runs it once the
 * theme needs no more work. Each outcome in prepareTheme leads to `ready`, so a theme problem
 * cannot keep the board from opening. `ready` may run inside the call or much later, after a
 * download, so what it captures must last that long.
 */
#include "lobby/SceneController.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "account/ConstantsScene.h"
#include "account/SoundManager.h"
#include "device/RemoteContentController.h"
#include "platform/core/Log.h"
#include "platform/ui/Ref.h"
#include "session/ConstantsPKeys.h"
#include "session/EventParams.h"

namespace LudoGame {

namespace {

void loadBuiltInBoard(platform::scene::SceneManager& scenes) {
    if (auto loaded = scenes.load(Constants::Scene::BOARD_SCENEs); !loaded) {
        platform::Log::error("board: " + loaded.error());
    }
}

}  // namespace

bool SceneController::isDefaultTheme(std::string_view prefabId) {
    const auto first = prefabId.find_first_not_of(" \t\r\n");
    // A blank id is not the default theme. Otherwise " Default\n" is cut to "Default", lowered and
    // matched.
    if (first == std::string_view::npos) return false;
    const auto last = prefabId.find_last_not_of(" \t\r\n");
    std::string id(prefabId.substr(first, last - first + 1));
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id == "default";
}

void SceneController::prepareTheme(GameUtil* gameUtil, std::function<void()> ready,
                                   std::function<void()> downloading) {
    // `ready` runs at once here, before prepareTheme returns.
    if (!gameUtil || !RemoteContentController::instance) {
        ready();
        return;
    }
    // The pick as cached: a game offline never waits for the web server.
    const auto theme = gameUtil->cachedTheam();
    if (!theme || isDefaultTheme(theme->prefabId)) {
        ready();
        return;
    }
    const std::string key = theme->prefabId;
    RemoteContentController::getDownloadSize(
        key,
        [ready, downloading, key](std::int64_t bytes) {
            // Zero bytes to fetch means the content is already on disk, so `downloading` is not
            // called.
            if (bytes == 0) {
                ready();
                return;
            }
            if (downloading) downloading();
            // `ready` is passed for both success and failure; the size request above does the same
            // with its own failure.
            RemoteContentController::downloadContent(key, ready, ready);
        },
        ready);
}

void SceneController::LoadBoardSceneAsync(platform::scene::SceneManager& scenes,
                                          GameUtil* gameUtil) {
    // `scenes` is captured by reference and must outlive a possible download.
    prepareTheme(gameUtil, [&scenes] { loadBuiltInBoard(scenes); });
}

Ludo::model::Responce SceneController::enterRoom(const VNT::VNObject& answer, LocalStore& store,
                                                 platform::scene::SceneManager& scenes,
                                                 GameUtil* gameUtil) {
    namespace PKeys = Constants::PKeys;
    auto responce = readParam<Ludo::model::Responce>(answer);
    // A refusal returns before anything is stored, so the caller can show the message with the
    // lobby's state untouched.
    if (!responce.status) return responce;
    store.set(PKeys::MULTI_PLAYER, 1);
    store.set(PKeys::roomCategory, static_cast<std::int32_t>(responce.roomCategory));
    if (SoundManager::instance) {
        SoundManager::instance->stop(SoundManager::instance->backGroundAudioSource);
    }
    store.set(PKeys::ROOM_NAME, answer.GetUtfString("ROOM_NAME"));
    // The stored values come first because the board may be loaded within this call.
    LoadBoardSceneAsync(scenes, gameUtil);
    return responce;
}

}  // namespace LudoGame
