#pragma once
// The first scene, "SplashScreen": it prepares the run and hands over to the
// lobby almost at once, without waiting for any server. When it starts it
//   1. relies on the frame loop's main queue (always there in this app);
//   2. stores 0 under "ONLINE_PLAYER";
//   3. fills the progress bar from its value to 1 in 1.5 s;
//   4. waits 0.1 s, then loads "LobbyScene";
//   5. asks for the app settings: a body is read into
//      `App::gameSettingData` and the session manager picks its game server
//      (`setServer`); an error is logged as "GAME_SETTING: " + text;
//   6. starts billing with no product ids;
//   7. sends the install report unless "oldUser" is "true".
// When it is destroyed it stops the animations of its own nodes.
// Built from shell/splash.json ("progressBar" is the bar's fill picture) by
// `registerSplashScene`. Main thread only.

#include <filesystem>

#include "account/StartUpServices.h"
#include "platform/core/Scheduler.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Ref.h"
#include "session/LocalStore.h"

namespace LudoGame {

class SplashScreen : public platform::ui::Component {
  public:
    static inline SplashScreen* instance = nullptr;
    static constexpr platform::Seconds kFill{1.5};
    static constexpr platform::Seconds kHandOver{0.1};

    SplashScreen(platform::scene::SceneManager& scenes, LocalStore& store,
                 StartUpServices services);

    platform::ui::Ref<platform::ui::Image> progressBar;

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void fetchSettings();

    platform::scene::SceneManager& scenes_;
    LocalStore& store_;
    StartUpServices services_;
    platform::ui::InstanceSlot<SplashScreen> slot_{this};
    platform::Timer handOver_;
};

// Registers "SplashScreen": the layout `layoutFolder`/shell/splash.json with
// a SplashScreen on its root. The services must outlive the scene manager's
// use of the builder.
void registerSplashScene(platform::scene::SceneManager& scenes, LocalStore& store,
                         StartUpServices services, std::filesystem::path layoutFolder);

}  // namespace LudoGame
