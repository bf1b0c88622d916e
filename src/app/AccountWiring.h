#pragma once
// The player's account as the app has it, made once and kept for the run:
// the social sign-in (the desktop's Google and Facebook services over the
// backend's identity provider, and their controllers), and the pop-ups of
// the account (profile, settings, contact verification), kept across scene
// loads under the dialogs, so that the board opens the same settings as the
// lobby. The settings' entries to other screens go through
// `AppSettingHooks`. Main thread only; everything given must outlive it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "account/FBController.h"
#include "account/GoogleSigninManager.h"
#include "app/AppHooks.h"
#include "app/Settings.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Result.h"
#include "platform/device/ImagePicker.h"
#include "platform/device/LinkOpener.h"
#include "platform/io/HttpClient.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/FacebookSdk.h"
#include "platform/services/GoogleSignIn.h"
#include "platform/services/OidcClient.h"
#include "platform/ui/Node.h"
#include "platform/ui/Ref.h"
#include "session/GameUtil.h"
#include "session/LocalStore.h"
#include "session/RestClient.h"

namespace app {

class AccountWiring {
  public:
    struct Services {
        platform::FrameLoop& loop;
        platform::scene::SceneManager& scenes;
        LudoGame::LocalStore& store;
        platform::io::HttpClient& http;
        platform::device::LinkOpener& browser;
        LudoGame::RestClient& rest;
        LudoGame::GameUtil& gameUtil;
        platform::device::ImagePicker& picker;
        PendingHooks& pending;
        std::filesystem::path layoutFolder;  // holds account/
    };

    AccountWiring(Services services, const Settings& settings);
    ~AccountWiring();
    AccountWiring(const AccountWiring&) = delete;
    AccountWiring& operator=(const AccountWiring&) = delete;

    // Loads the pop-ups under the kept root, below `dialogs` (so that
    // messages and the loader draw on top); an error names the layout.
    platform::Status build(platform::ui::Node* dialogs);
    AppSettingHooks& settingHooks() { return settingHooks_; }

  private:
    Services services_;
    std::string supportMail_;
    bool cashGame_;
    platform::services::OidcClient googleOidc_;
    platform::services::OidcClient facebookOidc_;
    platform::services::DesktopGoogleSignIn google_;
    platform::services::DesktopFacebookSdk facebook_;
    LudoGame::GoogleSigninManager googleManager_;
    LudoGame::FBController facebookController_;
    AppSettingHooks settingHooks_;
    platform::ui::NodeRef screens_;
    platform::Subscription sceneLoaded_;
};

}  // namespace app
