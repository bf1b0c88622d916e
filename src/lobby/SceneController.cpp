#include "lobby/SceneController.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "account/ConstantsScene.h"
#include "device/RemoteContentController.h"
#include "platform/core/Log.h"
#include "platform/ui/Ref.h"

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
    if (first == std::string_view::npos) return false;
    const auto last = prefabId.find_last_not_of(" \t\r\n");
    std::string id(prefabId.substr(first, last - first + 1));
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id == "default";
}

void SceneController::LoadBoardSceneAsync(platform::scene::SceneManager& scenes, GameUtil* gameUtil,
                                          std::function<void()> onDone) {
    if (!gameUtil) {
        loadBuiltInBoard(scenes);
        return;
    }
    gameUtil->getSelectedTheam(
        [&scenes, onDone = std::move(onDone)](const Ludo::model::Inventory& theme) {
            if (isDefaultTheme(theme.prefabId) || !RemoteContentController::instance) {
                loadBuiltInBoard(scenes);
                return;
            }
            RemoteContentController::loadScene(theme.prefabId, onDone);
        });
}

}  // namespace LudoGame
