/*
 * Starts the run and moves on to the lobby after a short fixed delay. `start` sets the bar
 * filling, arms the hand-over timer and then calls the optional start-up services, without waiting
 * for their answers. `registerSplashScene` gives the scene manager a builder that loads the layout
 * and adds this component to its root.
 */
#include "account/SplashScreen.h"

#include <functional>

#include "account/ConstantsScene.h"
#include "platform/anim/TweenEngine.h"
#include "platform/anim/Tweens.h"
#include "platform/core/Log.h"
#include "platform/ui/Find.h"
#include "platform/ui/LayoutLoader.h"
#include "session/App.h"
#include "session/ServerManager.h"

namespace LudoGame {

using platform::Log;

namespace {

// The settings answer usually comes after the splash is gone, so it touches
// only the run's long-lived objects.
void settingsArrived(platform::Result<std::string> body) {
    // A failed request is only logged, and the session manager is not told.
    if (!body) {
        Log::info("GAME_SETTING: " + body.error());
        return;
    }
    ServerManager::settingsArrived(*body);
}

}  // namespace

SplashScreen::SplashScreen(platform::scene::SceneManager& scenes, LocalStore& store,
                           StartUpServices services)
    : scenes_(scenes), store_(store), services_(services) {}

void SplashScreen::awake() {
    progressBar = platform::ui::Ref<platform::ui::Image>(
        platform::ui::find<platform::ui::Image>(node(), "progressBar"));
}

void SplashScreen::start() {
    // The main queue belongs to the frame loop and is drained every frame.
    store_.set(Constants::PKeys::ONLINE_PLAYER, 0);

    platform::ui::Image* bar = progressBar.get();
    // Either a missing bar or a stage without tweens skips the animation; the hand-over does not
    // depend on it.
    if (auto* tweens = stage().tweens(); bar && tweens) {
        tweens->play(bar->node(), platform::anim::fillTo(*bar, 1.0f, kFill));
    }

    // The delay of 0.1 s is far shorter than the 1.5 s fill, so the lobby normally takes over
    // while the bar is still moving. A failed load is logged.
    handOver_ = stage().loop().scheduler().after(kHandOver, [this] {
        if (auto loaded = scenes_.load(Constants::Scene::LOBBY_SCENE); !loaded) {
            Log::error("splash: " + loaded.error());
        }
    });

    fetchSettings();
    if (services_.billing) services_.billing->InitializePurchasing({});
    // Any stored value other than "true" counts as a new installation.
    if (store_.get(Constants::PKeys::oldUser) != "true" && services_.installReport) {
        services_.installReport->referralInstall();
    }
}

void SplashScreen::fetchSettings() {
    if (services_.settings) services_.settings->getAppSetting(settingsArrived);
}

void SplashScreen::onDestroy() {
    // The fill is usually unfinished at this point and works on a picture that is about to go.
    if (auto* tweens = stage().tweens()) tweens->killTree(node());
}

void registerSplashScene(platform::scene::SceneManager& scenes, LocalStore& store,
                         StartUpServices services, std::filesystem::path layoutFolder) {
    // The builder holds references to `scenes` and `store` but copies of the service pointers and
    // the path. The layout is read when the builder runs, so a bad file shows up as an error then
    // and not at registration.
    scenes.registerScene(std::string(Constants::Scene::SPLASH_SCENE),
                         [&scenes, &store, services, file = layoutFolder / "shell" / "splash.json"](
                             platform::ui::Node& root) -> platform::Status {
                             auto built = platform::ui::LayoutLoader().loadFile(file, root);
                             if (!built) return platform::Error{built.error()};
                             (*built)->addComponent<SplashScreen>(scenes, store, services);
                             return platform::success();
                         });
}

}  // namespace LudoGame
