#pragma once
// The panel that starts a pass-and-play game: the player picks how many
// people play (two, three or four) on the toggles "2playerToggle",
// "3playerToggle" and "4playerToggle", or sees the fixed four-player notice
// of team-up play, then starts the local board scene "LocalPlayerBoard",
// where `LocalBoardView` reads the choice from the preferences. Opening it
// always resets the choice to two players. Not the colour and single or
// team-up choice (the lobby's game selection panel does those first).
//
// One instance, `LocalPlayerForSingleView::instance`: a component on the
// panel's node, whose children are found by name: `selectPlayerToggleGroup`
// (a BetterToggleGroup over the three toggles), `singleGame`, `teamUpGame`,
// `playButton`, `backButton`. A part the layout lacks is left out. Main
// thread only.

#include <functional>
#include <string_view>
#include <vector>

#include "offline/Analytics.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/BetterToggleGroup.h"
#include "platform/ui/Node.h"
#include "platform/ui/Toggle.h"
#include "session/LocalStore.h"
#include "session/utils/Singleton.h"

namespace LudoGame {

struct LocalSetupContext {
    platform::FrameLoop& loop;
    platform::anim::TweenEngine& tweens;
    LocalStore& store;
    platform::scene::SceneManager* scenes = nullptr;
    Analytics* analytics = nullptr;
    // Stops the background music; nothing when empty.
    std::function<void()> stopMusic;
};

class LocalPlayerForSingleView : public utils::Singleton<LocalPlayerForSingleView> {
  public:
    explicit LocalPlayerForSingleView(LocalSetupContext context) : ctx_(std::move(context)) {}

    platform::ui::BetterToggleGroup* selectPlayerToggleGroup = nullptr;
    platform::ui::Node* singleGame = nullptr;
    platform::ui::Node* teamUpGame = nullptr;

    // Opens the panel with its pop-up animation.
    void show();
    // A count toggle was chosen.
    void OnPlayerClick(platform::ui::Toggle& toggle);
    // Starts the game.
    void playButtonClick();
    // On the shown panel: chooses the count toggle `playersToggle` as a
    // player would once the opening's reset to two has run, then starts the
    // game. A timed sequence.
    void playWith(std::string_view playersToggle);
    // Closes the panel (also the system back key while it is held).
    void hide() override;
    void backButtonClick() { hide(); }

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    bool teamUp() const;

    LocalSetupContext ctx_;
    platform::Subscription listening_;
    platform::Timer selectTwo_;
    platform::TimerGroup playing_;
    platform::anim::TweenHandle closing_;
    std::vector<platform::Subscription> controls_;
};

}  // namespace LudoGame
