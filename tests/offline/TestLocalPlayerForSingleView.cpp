/*
 * Drives the panel that sets up a local game, from its opening to the request for the board scene,
 * on a fake clock. The fixture builds the panel's node tree by hand and hands the panel an
 * in-memory store, a recording analytics layer and a callback that counts music stops. Each test
 * presses toggles and buttons or calls the panel directly, then advances the frame loop so that
 * animations and delayed handlers can run. The outcome is read from the store, the pending scene,
 * the recorded events and the nodes' active state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "offline/LocalPlayerForSingleView.h"
#include "platform/anim/TweenEngine.h"
#include "platform/core/FrameLoop.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame::test {
namespace {

namespace ui = platform::ui;
using Constants::LocalKeys::PlayerType;

struct RecordedEvent {
    std::string name;
    std::string parameter;
    std::int64_t value;
    bool operator==(const RecordedEvent&) const = default;
};

// Keeps the events in memory in call order. The views are copied into strings because they need
// not outlive the call.
struct RecordingAnalytics final : Analytics {
    std::vector<RecordedEvent> events;
    void logEvent(std::string_view name, std::string_view parameter, std::int64_t value) override {
        events.push_back({std::string(name), std::string(parameter), value});
    }
};

class LocalSetup : public ::testing::Test {
  protected:
    // The toggles and buttons are in place before the panel component is added, and the panel's
    // node starts inactive, so a test has to call show() to open it.
    LocalSetup() {
        stage.setClickSound([this] { ++clicks; });
        // The board scene is registered with a builder that does nothing but succeed, so the tests
        // can look at the pending scene without a real board.
        scenes.registerScene("LocalPlayerBoard", [](ui::Node&) { return platform::success(); });
        panelNode = &stage.root().addChild("LocalPlayerForSingleView");
        panelNode->setActive(false);
        auto& groupNode = panelNode->addChild("selectPlayerToggleGroup");
        groupNode.addComponent<ui::BetterToggleGroup>();
        for (const char* name : {"2playerToggle", "3playerToggle", "4playerToggle"}) {
            toggles.push_back(&groupNode.addChild(name).addComponent<ui::Toggle>());
        }
        panelNode->addChild("singleGame");
        panelNode->addChild("teamUpGame");
        play = &panelNode->addChild("playButton").addComponent<ui::Button>();
        back = &panelNode->addChild("backButton").addComponent<ui::Button>();
        panel = &panelNode->addComponent<LocalPlayerForSingleView>(
            LocalSetupContext{loop, tweens, store, &scenes, &analytics, [this] { ++musicStops; }});
    }
    // The panel holds references to the loop, the tweens and the store. Destroying its node and
    // running one more frame here lets it go while those members still exist, as they are
    // destroyed only after this body.
    ~LocalSetup() override {
        panelNode->destroy();
        loop.advanceFrames(1);
    }
    void wait(double s) { loop.advance(platform::Seconds(s)); }
    ui::Node& find(const char* name) { return *ui::findNode(*panelNode, name); }

    // The declaration order matters: the loop is built on the clock, the stage on the loop, and
    // the tweens and scenes on both. Likewise the store needs prefs and credentials before it.
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    ui::Stage stage{loop};
    platform::anim::TweenEngine tweens{loop, stage};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> prefs = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*prefs, credentials};
    RecordingAnalytics analytics;
    int clicks = 0;
    int musicStops = 0;
    ui::Node* panelNode = nullptr;
    std::vector<ui::Toggle*> toggles;
    ui::Button* play = nullptr;
    ui::Button* back = nullptr;
    LocalPlayerForSingleView* panel = nullptr;
};

// The choice of four stored beforehand must not survive show(). The panel is active at once but at
// scale 0, and has grown to full size by 0.4 s.
TEST_F(LocalSetup, OpeningAlwaysResetsTheChoiceToTwoPlayers) {
    EXPECT_EQ(LocalPlayerForSingleView::instance, panel);
    store.set(PlayerType, "4playerToggle");
    panel->show();
    EXPECT_TRUE(panelNode->activeSelf());
    EXPECT_FLOAT_EQ(panelNode->scale().x, 0.0f);
    wait(0.4);
    EXPECT_FLOAT_EQ(panelNode->scale().x, 1.0f);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_EQ(store.get(PlayerType), "2playerToggle");
    EXPECT_TRUE(find("singleGame").activeSelf());
    EXPECT_FALSE(find("teamUpGame").activeSelf());

    // A click reaches the store only after some time has been given to the loop, hence the wait
    // before the value is read.
    toggles[2]->click();
    wait(0.2);
    EXPECT_EQ(store.get(PlayerType), "4playerToggle");
    panel->hide();
    wait(0.2);
    EXPECT_FALSE(panelNode->activeSelf());
    // The 2-player toggle is still off; even so reopening resets the choice.
    toggles[0]->setIsOn(true);
    // Three is written straight to the store, with no toggle involved, so finding two there 0.05 s
    // after opening shows that show() itself brings the reset.
    store.set(PlayerType, "3playerToggle");
    panel->show();
    wait(0.05);
    EXPECT_EQ(store.get(PlayerType), "2playerToggle");
}

TEST_F(LocalSetup, ACountToggleIsStoredAndOtherNamesAreIgnored) {
    panel->show();
    wait(0.2);
    // Clicks are counted from here, so a sound made while the panel opened would not disturb the
    // check for exactly one more.
    const int before = clicks;
    toggles[1]->click();
    wait(0.2);
    EXPECT_EQ(store.get(PlayerType), "3playerToggle");
    EXPECT_EQ(clicks, before + 1);
    // This toggle lies outside the panel's group, so its handler is called by hand. Its name is
    // not one of the count names, and the stored three must stay.
    auto& stray = stage.root().addChild("singlePlayerToggle").addComponent<ui::Toggle>();
    panel->OnPlayerClick(stray);
    EXPECT_EQ(store.get(PlayerType), "3playerToggle");
}

// The room category starts at 1 so that the 0 found after play is a real change. The logged value
// comes from the stored name: "3playerToggle" gives 3.
TEST_F(LocalSetup, PlayStartsTheLocalBoardAndLogsTheCount) {
    store.set(Constants::PKeys::roomCategory, 1);
    panel->show();
    wait(0.2);
    toggles[1]->click();
    wait(0.2);
    play->click();
    EXPECT_EQ(store.get(Constants::PKeys::roomCategory), 0);
    EXPECT_EQ(musicStops, 1);
    EXPECT_EQ(scenes.pendingScene(), "LocalPlayerBoard");
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0], (RecordedEvent{"Board", "Local_Multiplayer_Single", 3}));
}

// No count toggle is clicked here, yet after play the store holds four and the event carries 4.
// The single and team-up headings are checked before any wait, so show() must switch them
// immediately.
TEST_F(LocalSetup, TeamUpAlwaysStartsFourSeats) {
    store.set(Constants::PKeys::SINGLE_ORTEAM_UP, "TeamUpplayerToggle");
    panel->show();
    EXPECT_FALSE(find("singleGame").activeSelf());
    EXPECT_TRUE(find("teamUpGame").activeSelf());
    wait(0.2);
    panel->playButtonClick();
    EXPECT_EQ(store.get(PlayerType), "4playerToggle");
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0], (RecordedEvent{"Board", "Local_Multiplayer_TeamUp", 4}));
}

TEST_F(LocalSetup, AnUnknownCountIsLoggedAsZero) {
    panel->show();
    wait(0.2);
    // This has to come after show(), which would reset the count to two. Play goes by the stored
    // name and not by the toggles, so an unknown name still logs one event, with the value 0.
    store.set(PlayerType, "5playerToggle");
    panel->playButtonClick();
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].value, 0);
}

// The key stays down for 0.3 s, over many steps of the loop, but may count as one press only: one
// more click sound and one closing.
TEST_F(LocalSetup, TheHeldBackKeyClosesThePanelOnce) {
    panel->show();
    wait(0.5);
    const int before = clicks;
    stage.setBackHeld(true);
    wait(0.3);
    stage.setBackHeld(false);
    EXPECT_FALSE(panelNode->activeSelf());
    EXPECT_EQ(clicks, before + 1);
    // Hidden, it stops listening to the toggles.
    toggles[2]->setIsOn(true);
    wait(0.2);
    EXPECT_EQ(store.get(PlayerType), "2playerToggle");
}

// Right after the click the node is still active, since the closing animation has yet to play; it
// is inactive by 0.2 s.
TEST_F(LocalSetup, TheBackButtonClosesWithTheClosingAnimation) {
    panel->show();
    wait(0.5);
    back->click();
    EXPECT_TRUE(panelNode->activeSelf());
    wait(0.2);
    EXPECT_FALSE(panelNode->activeSelf());
}

// The fixture's panel is replaced by one with a null analytics pointer and an empty music
// callback, and play must cope with both. The old buttons went with the old node, so the method is
// called directly. Assigning panelNode lets the destructor clean up the new panel.
TEST_F(LocalSetup, PlayWorksWithNoAnalyticsLayer) {
    panelNode->destroy();
    loop.advanceFrames(1);
    panelNode = &stage.root().addChild("LocalPlayerForSingleView");
    panel = &panelNode->addComponent<LocalPlayerForSingleView>(
        LocalSetupContext{loop, tweens, store, &scenes, nullptr, {}});
    panel->playButtonClick();
    EXPECT_EQ(scenes.pendingScene(), "LocalPlayerBoard");
    EXPECT_TRUE(analytics.events.empty());
}

}  // namespace
}  // namespace LudoGame::test
