#pragma once
// The app's long-lived objects apart from the window, the drawing and the
// sound device: the stores in the data folder, the UI stage with its tweens
// and scenes, the web services, the content controller (the built-in
// catalogue and the backend's "content/" route), the shell (dialogs, sounds,
// the splash), the session manager, the lobby with the boards it opens, and
// sharing, rating and the notification permission over the device services,
// and the push service over the backend's push channel. `runApp` makes one
// over a frame loop on the system clock and draws its stage; the end-to-end
// tests make one over a fake clock and drive its screens the way a player
// does. The frame loop, the data folder and the services passed in must
// outlive it. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Shell.h"
#include "app/AccountWiring.h"
#include "app/AdServices.h"
#include "app/AppHooks.h"
#include "app/DeviceServices.h"
#include "app/LobbyWiring.h"
#include "app/PendingHooks.h"
#include "app/Settings.h"
#include "app/StoreWiring.h"
#include "app/WebServices.h"
#include "device/PermissionController.h"
#include "device/PushTokenPreference.h"
#include "device/RemoteContentController.h"
#include "device/ShareManager.h"
#include "device/SocialShareView.h"
#include "device/links/DeepLinkManager.h"
#include "device/push/FcmService.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/ContentCatalogue.h"
#include "platform/content/RemoteCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Result.h"
#include "platform/device/DeviceState.h"
#include "platform/device/ImagePicker.h"
#include "platform/device/NotificationPermission.h"
#include "platform/device/Reachability.h"
#include "platform/device/ShareSheet.h"
#include "platform/io/HttpContentFetcher.h"
#include "platform/media/audio/AudioOutput.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/messaging/SsePushMessaging.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/LocalStore.h"
#include "session/ServerManager.h"
#include "wallet/KycPhotos.h"

namespace app {

class AppRuntime {
  public:
    struct Services {
        platform::FrameLoop& loop;
        const platform::DataFolder& data;
        platform::media::AudioOutput& audio;
        platform::media::Vibrator& vibrator;
        platform::device::Reachability& reachability;
        std::filesystem::path contentFolder;  // the built-in content
        DeviceServices devices;
    };

    // `settings` already point at the backend the app talks to.
    AppRuntime(Services services, const Settings& settings);
    // Takes the screens down first, while what their teardown uses exists.
    ~AppRuntime();
    AppRuntime(const AppRuntime&) = delete;
    AppRuntime& operator=(const AppRuntime&) = delete;

    // What could not be built (a dialog layout, the board geometry): the
    // app runs without it. Empty when all is well.
    const std::vector<std::string>& problems() const { return problems_; }

    // Opens the splash screen, which leads on to the lobby.
    platform::Status start();
    // What the lobby's exit does (the window's quit); nothing until set.
    void setQuit(std::function<void()> quit) { lobbyWiring_.setQuit(std::move(quit)); }
    // Makes the first lobby open this offline game, as the player's choices
    // on its selection panels would.
    void playOnStart(const LudoGame::OfflinePlay& play) { lobbyWiring_.playOnStart(play); }

    platform::FrameLoop& loop() { return services_.loop; }
    platform::ui::Stage& stage() { return stage_; }
    platform::scene::SceneManager& scenes() { return scenes_; }
    LudoGame::LocalStore& store() { return store_; }
    WebServices& web() { return web_; }
    LudoGame::ServerManager& session() { return session_; }
    platform::device::DeviceState& device() { return device_; }
    // Pictures, sounds and themed boards: built-in first, then downloaded.
    const platform::content::ContentCatalogue& content() const { return content_; }
    // The folders of the picture files the screens show by their paths: the
    // picture cache of web pictures (the data folder's "image/") and the
    // KYC photos shown.
    std::vector<std::filesystem::path> pictureFolders() const;
    // The calls answered as "not available yet", and those that reached a
    // hook doing nothing (none, when the wiring is complete).
    const PendingHooks& pendingHooks() const { return pending_; }
    const UnboundCalls& unboundCalls() const { return unbound_; }
    AppBoardHooks& boardHooks() { return lobbyWiring_.boardHooks(); }
    AppLobbyHooks& lobbyHooks() { return lobbyWiring_.lobbyHooks(); }
    LudoGame::ShareManager& share() { return shareManager_; }
    LudoGame::SocialShareView& textShare() { return socialShare_; }
    LudoGame::PermissionController& permissions() { return permissionController_; }
    // One picture from the player's files (profile photo, KYC documents).
    platform::device::ImagePicker& imagePicker() { return imagePicker_; }
    // Where the push service hands a new device token.
    LudoGame::PushTokenPreference& pushToken() { return pushToken_; }
    // The settings screen's ways to other screens.
    AppSettingHooks& settingHooks() { return account_.settingHooks(); }
    // The push service over the backend's push channel.
    LudoGame::FcmService& push() { return fcm_; }
    platform::messaging::SsePushMessaging& messaging() { return messaging_; }
    // The app links the program is opened with.
    LudoGame::DeepLinkManager& links() { return links_; }

  private:
    void loadWebView();
    void chooseFromList(std::function<void(platform::device::ChooserAnswer)> done);

    Services services_;
    std::vector<std::string> problems_;
    std::unique_ptr<platform::Preferences> preferences_;
    platform::FileCredentialStore credentials_;
    LudoGame::LocalStore store_;
    platform::ui::Stage stage_;
    platform::anim::TweenEngine tweens_;
    platform::scene::SceneManager scenes_;
    WebServices web_;
    std::unique_ptr<platform::content::ContentCatalogue> builtIn_;
    platform::io::HttpContentFetcher contentFetcher_;
    platform::content::RemoteCatalogue remote_;
    LudoGame::RemoteContentController content_;
    StoreWiring storeWiring_;
    LudoGame::Shell shell_;
    platform::device::DeviceState device_;
    LudoGame::ServerManager session_;
    PendingHooks pending_{&stage_};
    UnboundCalls unbound_;
    LudoGame::KycPhotos kycPhotos_;
    LobbyWiring lobbyWiring_;
    AdServices ads_;
    platform::device::DesktopShareSheet shareSheet_;
    platform::device::DesktopNotificationPermission permission_;
    LudoGame::ShareManager shareManager_;
    LudoGame::SocialShareView socialShare_;
    LudoGame::PermissionController permissionController_;
    LudoGame::PushTokenPreference pushToken_{store_};
    platform::device::DesktopImagePicker imagePicker_;
    std::filesystem::path pictureFolder_;
    AccountWiring account_;
    platform::messaging::SsePushMessaging messaging_;
    LudoGame::FcmService fcm_;
    LudoGame::DeepLinkManager links_;
};

}  // namespace app
