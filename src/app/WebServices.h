#pragma once
// The app-wide objects of the web side of the session, made once by the app
// and kept for the run: the `App` holder, the encrypted cache, the HTTP and
// REST clients, `ApiManager`, the player's match history, the picture loader
// and `GameUtil`, plus the splash's settings fetch and install report over
// them (its billing comes with the store, `StoreWiring`). It sets the
// class-wide instances (`App::instance`, `ApiManager::instance`) while it
// lives and hands the REST client to the session manager. Main thread only.

#include <filesystem>

#include "account/StartUpServices.h"
#include "account/WebStartUp.h"
#include "app/Settings.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/store/Preferences.h"
#include "session/ApiManager.h"
#include "session/App.h"
#include "session/CacheService.h"
#include "session/Encrypt.h"
#include "session/EpochClock.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"
#include "session/MatchHistory.h"
#include "session/PictureLoader.h"
#include "session/RestClient.h"

namespace LudoGame {
class ServerManager;
}

namespace app {

class WebServices {
  public:
    struct Services {
        platform::FrameLoop& loop;
        platform::Preferences& preferences;
        LudoGame::LocalStore& store;
        std::filesystem::path imageFolder;  // the data folder's "image/"
    };

    WebServices(Services services, const Settings& settings);
    ~WebServices();
    WebServices(const WebServices&) = delete;
    WebServices& operator=(const WebServices&) = delete;

    // Gives the session manager its REST operations.
    void attach(LudoGame::ServerManager& session);
    LudoGame::StartUpServices startUp();

    LudoGame::App& app() { return app_; }
    LudoGame::CacheService& cache() { return cache_; }
    LudoGame::GameUtil& gameUtil() { return gameUtil_; }
    LudoGame::PictureServices& pictures() { return pictures_; }
    LudoGame::RestClient& rest() { return rest_; }
    LudoGame::ApiManager& api() { return api_; }
    LudoGame::MatchHistory& history() { return history_; }
    platform::io::HttpClient& http() { return http_; }
    const platform::device::DeviceFacts& deviceFacts() const { return device_.facts(); }

  private:
    LudoGame::App app_;
    LudoGame::SystemEpochClock clock_;
    LudoGame::Encrypt encrypt_;
    LudoGame::CacheService cache_;
    platform::io::HttpClient http_;
    platform::device::FixedDeviceInfo device_;
    LudoGame::RestClient rest_;
    LudoGame::ApiManager api_;
    LudoGame::MatchHistory history_{[this](auto done) { api_.getRecentMatches(std::move(done)); }};
    LudoGame::PictureLoader pictures_;
    LudoGame::GameUtil gameUtil_;
    LudoGame::RestAppSettings appSettings_;
    LudoGame::ApiInstallReport installReport_;
};

}  // namespace app
