#pragma once
// What the lobby and its panels are built with: the scene manager, the
// preferences, the app's version text and the optional services (REST
// client, shared helpers, hooks for screens of other parts). Everything
// referenced must outlive the lobby scene. Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "lobby/LobbyHooks.h"
#include "lobby/OfflinePlay.h"
#include "platform/core/Result.h"
#include "platform/device/ImagePicker.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Node.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"
#include "wallet/KycPhotos.h"

namespace LudoGame {

struct LobbyContext {
    platform::scene::SceneManager& scenes;
    LocalStore& store;
    std::string appVersion;              // the app's version text, "1.25"
    std::filesystem::path layoutFolder;  // holds lobby/ and account/
    RestClient* rest = nullptr;          // none: web requests are skipped
    GameUtil* gameUtil = nullptr;        // none: pictures and themes fall back to built-ins
    LobbyHooks* hooks = nullptr;         // none: a hooks object that does nothing
    std::string deviceId = {};           // sent with sign-up
    std::string moreGamesUrl = {};       // the outside web-games portal
    // An offline game the next lobby to start opens (and clears); none: the
    // lobby waits for the player.
    std::optional<OfflinePlay>* playOnStart = nullptr;
    // Adds the screens of other parts to a lobby just built (its root);
    // none: the lobby has only its own.
    std::function<platform::Status(platform::ui::Node&)> addPanels = {};
    // The KYC screen's photo chooser and photo folder; either missing: the
    // lobby has no KYC screen.
    platform::device::ImagePicker* imagePicker = nullptr;
    KycPhotos* kycPhotos = nullptr;
};

}  // namespace LudoGame
