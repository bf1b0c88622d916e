#pragma once
// The app's scenes after the splash: "LobbyScene" (with its panels) and the
// boards it opens, "Board" for online matches and "withComputerPlayerBoard"
// and "LocalPlayerBoard" for offline ones, each on the board theme picked
// (or on the built-in look, with a message, when that theme cannot be had),
// with the no-opponent dialog the lobby and the online board share, and the
// player's "RecentMatches" with the "ReplayBoard" of one of them. Made once
// by the app, after the
// shell and the session manager; owns what the scene builders share (the
// board geometry and parsed layouts, the board's requests and hooks) and the
// run's in-house promotions (AdTwView, which fills the lobby's banner
// slider), and must outlive the scene manager's use of them. Main thread
// only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ads/AdTwView.h"
#include "app/AppHooks.h"
#include "app/BoardThemes.h"
#include "board/BoardGeometry.h"
#include "board/BoardRequests.h"
#include "board/ReplayScene.h"
#include "lobby/OfflinePlay.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/ContentCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Result.h"
#include "platform/device/ImagePicker.h"
#include "platform/device/LinkOpener.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/LayoutCache.h"
#include "platform/ui/Stage.h"
#include "session/CacheService.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"
#include "session/MatchHistory.h"
#include "session/RestClient.h"
#include "wallet/KycPhotos.h"

namespace app {

class LobbyWiring {
  public:
    struct Services {
        platform::FrameLoop& loop;
        platform::ui::Stage& stage;
        platform::anim::TweenEngine& tweens;
        platform::scene::SceneManager& scenes;
        LudoGame::LocalStore& store;
        std::filesystem::path layoutFolder;  // holds lobby/, account/, board/
        std::filesystem::path
            geometryFile;  // the board geometry (content Data/Board/geometry.json)
        std::string appVersion;
        std::string deviceId;
        std::string moreGamesUrl;  // the web-games portal
        LudoGame::RestClient* rest;
        LudoGame::GameUtil* gameUtil;
        LudoGame::CacheService* cache;
        LudoGame::MatchHistory& history;
        PendingHooks& pending;
        UnboundCalls& unbound;
        platform::device::LinkOpener& links;
        platform::device::ImagePicker& imagePicker;
        LudoGame::KycPhotos& kycPhotos;
        // Where downloaded board themes are found; none: boards keep their
        // built-in look.
        const platform::content::ContentCatalogue* content = nullptr;
    };

    explicit LobbyWiring(Services services);
    LobbyWiring(const LobbyWiring&) = delete;
    LobbyWiring& operator=(const LobbyWiring&) = delete;

    // Registers the scenes and adds the no-opponent dialog that the lobby
    // and the boards share (kept across scenes); an error when the dialog's
    // layout or the board geometry cannot be read (the lobby is registered
    // all the same, the boards are not).
    platform::Status registerScenes();
    // What the lobby's exit does.
    void setQuit(std::function<void()> quit) { lobbyHooks_.setQuit(std::move(quit)); }
    // An offline game the first lobby opens through its selection panels.
    void playOnStart(LudoGame::OfflinePlay play) { playOnStart_ = play; }
    AppBoardHooks& boardHooks() { return boardHooks_; }
    AppLobbyHooks& lobbyHooks() { return lobbyHooks_; }

  private:
    platform::Status addNoOpponentDialog();

    Services services_;
    std::optional<LudoGame::board::BoardGeometry> geometry_;
    platform::ui::LayoutCache boardLayouts_;
    LudoGame::SessionBoardRequests requests_;
    LudoGame::board::ReplayRequests replayRequests_;
    AppBoardHooks boardHooks_{{services_.scenes, services_.store, services_.pending,
                               services_.unbound, services_.gameUtil}};
    AppLobbyHooks lobbyHooks_{services_.pending, services_.unbound, services_.links};
    std::optional<LudoGame::OfflinePlay> playOnStart_;
    std::optional<BoardThemes> themes_;
    // Why the board being built is not on its theme (said once it is up).
    std::string themeProblem_;
    LudoGame::AdTwView adTw_{services_.loop, services_.rest};
};

}  // namespace app
