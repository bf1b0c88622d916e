#pragma once
// What the board and the lobby ask of the app, answered by the objects the
// app has: the sound manager's effects and vibration, the message dialog,
// catalogue pictures through GameUtil, the screens' "release unused assets", and
// quitting. The panels of later screens (settings, information, emoji,
// ads, store, …) are still the hooks' no-ops. Each object is reached when
// it is called, so a hook does nothing while its object does not exist.
// Main thread only.

#include <functional>
#include <string_view>

#include "board/BoardHooks.h"
#include "lobby/LobbyHooks.h"
#include "platform/scene/SceneManager.h"
#include "session/GameUtil.h"

namespace app {

class AppBoardHooks final : public LudoGame::BoardHooks {
  public:
    AppBoardHooks(platform::scene::SceneManager& scenes, LudoGame::GameUtil* gameUtil)
        : scenes_(scenes), gameUtil_(gameUtil) {}

    void playSound(LudoGame::BoardSound sound) override;
    void vibrate() override;
    void showMessage(std::string_view text) override;
    void loadRemotePicture(std::string_view keySuffix, platform::ui::Image* target) override;
    void releaseUnusedAssets() override { scenes_.releaseUnusedAssets(); }

  private:
    platform::scene::SceneManager& scenes_;
    LudoGame::GameUtil* gameUtil_;
};

class AppLobbyHooks final : public LudoGame::LobbyHooks {
  public:
    // What quitting does (the front end's quit); nothing until it is set.
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    void quit() override {
        if (quit_) quit_();
    }

  private:
    std::function<void()> quit_;
};

}  // namespace app
