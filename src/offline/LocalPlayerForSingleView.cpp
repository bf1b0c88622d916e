/*
 * Lets a player pick how many people play and starts the local board with that choice. The
 * preferences store carries the choice: toggle reports and the reset at enabling write it, and
 * playButtonClick reads it back, or overwrites it for team-up play, before the scene loads. Button
 * wiring is done once in awake and lasts, while the toggle subscription and the timers belong to
 * the enabled state and end in onDisable.
 */
#include "offline/LocalPlayerForSingleView.h"

#include "platform/anim/PopUpAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

using namespace std::chrono_literals;
namespace ui = platform::ui;
namespace PKeys = Constants::PKeys;
using Constants::LocalKeys::PlayerType;

namespace {

bool isCountToggle(std::string_view name) {
    return name == "2playerToggle" || name == "3playerToggle" || name == "4playerToggle";
}

}  // namespace

void LocalPlayerForSingleView::awake() {
    Singleton::awake();
    ui::Node& root = node();
    if (auto* n = ui::findNode(root, "selectPlayerToggleGroup")) {
        selectPlayerToggleGroup = n->getComponent<ui::BetterToggleGroup>();
    }
    singleGame = ui::findNode(root, "singleGame");
    teamUpGame = ui::findNode(root, "teamUpGame");
    auto bind = [this, &root](std::string_view name, void (LocalPlayerForSingleView::*handler)()) {
        auto* n = ui::findNode(root, name);
        auto* button = n ? n->getComponent<ui::Button>() : nullptr;
        // A missing node or button is skipped, so a layout without it still wakes. The
        // subscriptions stay in controls_, apart from listening_, so disabling the panel does not
        // unbind its buttons.
        if (button)
            controls_.push_back(button->onClick.subscribe([this, handler] { (this->*handler)(); }));
    };
    bind("playButton", &LocalPlayerForSingleView::playButtonClick);
    bind("backButton", &LocalPlayerForSingleView::backButtonClick);
}

bool LocalPlayerForSingleView::teamUp() const {
    return ctx_.store.get(PKeys::SINGLE_ORTEAM_UP) == "TeamUpplayerToggle";
}

void LocalPlayerForSingleView::show() {
    // Ends a close still under way, so that a later hide() does not take the reopened panel for
    // one that is closing and return early.
    closing_.kill();
    platform::anim::openPopUp(ctx_.tweens, node(), platform::anim::PopUpStart::Zero);
    const bool team = teamUp();
    if (teamUpGame) teamUpGame->setActive(team);
    if (singleGame) singleGame->setActive(!team);
}

void LocalPlayerForSingleView::onEnable() {
    if (selectPlayerToggleGroup) {
        listening_ = selectPlayerToggleGroup->OnChange.subscribe(
            [this](ui::Toggle& toggle) { OnPlayerClick(toggle); });
    }
    // This delay must stay below the 0.05 s in playWith, or the reset would put the choice back to
    // two after playWith had selected its toggle.
    selectTwo_ = ctx_.loop.scheduler().after(0.01s, [this] {
        // Selecting a toggle that is already on reports nothing, so the
        // choice is written here too: an opened panel always means two.
        ctx_.store.set(PlayerType, "2playerToggle");
        if (selectPlayerToggleGroup) selectPlayerToggleGroup->select("2playerToggle");
    });
}

// Cancels the pending steps too: a playWith cut short by disabling the panel must not press play
// afterwards.
void LocalPlayerForSingleView::onDisable() {
    listening_.reset();
    selectTwo_.cancel();
    playing_.clear();
}

void LocalPlayerForSingleView::playWith(std::string_view playersToggle) {
    const platform::Seconds reported{ui::BetterToggleGroup::kReportDelay};
    platform::Scheduler& scheduler = ctx_.loop.scheduler();
    // The name is copied into a string because the view's characters may be gone when the timer
    // fires.
    playing_.add(scheduler.after(0.05s, [this, players = std::string(playersToggle)] {
        if (selectPlayerToggleGroup) selectPlayerToggleGroup->select(players);
    }));
    // The toggle is selected at 0.05 s, so play comes kReportDelay plus 0.05 s later. That leaves
    // time for OnPlayerClick to store the choice that playButtonClick reads.
    playing_.add(scheduler.after(0.1s + reported, [this] { playButtonClick(); }));
}

void LocalPlayerForSingleView::OnPlayerClick(ui::Toggle& toggle) {
    stage().playClickSound();
    const std::string& name = toggle.node().name();
    // Toggles with other names still click but leave the stored choice alone, as playButtonClick
    // could not turn them into a count.
    if (isCountToggle(name)) ctx_.store.set(PlayerType, name);
}

void LocalPlayerForSingleView::playButtonClick() {
    ctx_.store.set(PKeys::roomCategory, 0);
    const bool team = teamUp();
    // Team-up play has no count to pick, so it replaces whatever the toggles stored. This must
    // come before the scene load, since the board takes its seats from the store.
    if (team) ctx_.store.set(PlayerType, "4playerToggle");
    if (ctx_.stopMusic) ctx_.stopMusic();
    stage().playClickSound();
    if (ctx_.scenes) (void)ctx_.scenes->load("LocalPlayerBoard");
    if (!ctx_.analytics) return;
    if (team) {
        ctx_.analytics->logEvent("Board", "Local_Multiplayer_TeamUp", 4);
        return;
    }
    const std::string type = ctx_.store.get(PlayerType);
    // A stored value that matches none of the three names is logged as 0.
    const int count = type == "2playerToggle"   ? 2
                      : type == "3playerToggle" ? 3
                      : type == "4playerToggle" ? 4
                                                : 0;
    ctx_.analytics->logEvent("Board", "Local_Multiplayer_Single", count);
}

void LocalPlayerForSingleView::hide() {
    // While the back key is held this is called every frame: one close is enough.
    if (closing_.playing() || !node().activeSelf()) return;
    stage().playClickSound();
    closing_ = platform::anim::closePopUp(ctx_.tweens, node());
}

}  // namespace LudoGame
