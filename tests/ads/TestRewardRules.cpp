// What the rewarded-ad screens show, on a headless stage with the fake
// clock: the free-coins button's ladder, its window and time left, and the
// low-coin offer for a shortfall with its countdown.

#include <gtest/gtest.h>

#include "account/LanguageTables.h"
#include "ads/AdIntroView.h"
#include "ads/RewardVideoOnLobbyView.h"
#include "ads/RewardViews.h"
#include "platform/core/FrameLoop.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/Stage.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {
namespace {

// timeText takes milliseconds and drops any fraction of a second: 1'745'000 ms is 1745 s, or 29
// minutes and 5 seconds, and 999 ms is still zero seconds. A negative time shows as zero, so a
// window that has just run out does not display a minus sign.
TEST(RewardRules, TheTimeLeftShowsHoursAndMinutesWithoutLeadingZerosAndSecondsWithTwo) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1'799'000, "0:29:59"}, {1'745'000, "0:29:05"}, {999, "0:0:00"},
        {3'600'000, "1:0:00"},  {3'661'000, "1:1:01"},  {-5, "0:0:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(RewardVideoOnLobbyView::timeText(ms), text) << ms;
}

// The offer is strictly above the shortfall, so a shortfall that is already a multiple of a
// hundred moves up a whole step: 300 gives 400 and 500 gives 600. The values 349.5 and 380 fall
// between steps and both give 400.
TEST(RewardRules, TheOfferIsTheNextMultipleOfAHundredAboveTheShortfall) {
    // Shortfalls to 500 chips: 499 chips, 0 chips, 150.5 chips, 120, 200.
    const std::pair<float, float> cases[] = {
        {1, 100}, {500, 600}, {349.5f, 400}, {380, 400}, {300, 400},
    };
    for (const auto& [shortfall, offer] : cases)
        EXPECT_EQ(AdIntroView::offerFor(shortfall), offer) << shortfall;
}

namespace PKeys = Constants::PKeys;
// The wall time at which each test world starts. It is far from 0, so a stored window start of 0
// counts as long expired.
constexpr std::int64_t kStartMs = 1'766'400'000'000;

// The two screens in a bare lobby root, over in-memory preferences.
struct RewardWorld {
    // The order of these members matters: the loop refers to the clock, the stage to the loop, and
    // the store to the preferences and credentials. Each must be built before, and destroyed
    // after, whatever uses it.
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    langtest::LanguageTables english{store, &stage};

    // The views' wall clock is derived from the loop's own time, so one advance() moves the frames
    // and the reward window together: after advance(1.0) it reads about kStartMs + 1000.
    std::int64_t nowMs() const {
        return kStartMs + static_cast<std::int64_t>(loop.time().realTime.count() * 1000);
    }
    // A failed ASSERT leaves only this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The views are handed a clock that captures this world, so the world
    // must stay where it was built.
    void build() {
        auto& lobby = stage.root().addChild("Lobby");
        lobby.addChild("header");
        lobby.addChild("panels");
        const auto added =
            addRewardViews(lobby, std::filesystem::path(LUDO_SOURCE_DIR) / "assets/layouts",
                           {store, [this] { return nowMs(); }});
        ASSERT_TRUE(added) << added.error();
    }
    // A missing label gives a marker text, so a comparison fails with a readable value instead of
    // following a null pointer.
    std::string text(std::string_view name) {
        auto* label = platform::ui::find<platform::ui::Label>(stage.root(), name);
        return label ? label->text() : "<none>";
    }
    // Reads the label's own active flag, so the state of its parents plays no part.
    bool countShown() {
        auto* label = platform::ui::find<platform::ui::Label>(stage.root(), "adsCountText");
        return label && label->node().activeSelf();
    }
    bool usable() {
        auto* button = platform::ui::find<platform::ui::Button>(stage.root(), "getCoinButton");
        return button && button->interactable();
    }
    void advance(double seconds) { loop.advance(platform::Seconds(seconds)); }
};

TEST(RewardVideoOnLobby, AFreshInstallOffersTheWholeLadder) {
    RewardWorld w;
    w.store.set(PKeys::AdsHourlyCoinCount, 2);  // left from a window long gone
    ASSERT_NO_FATAL_FAILURE(w.build());
    w.advance(1.0);  // the first tick: the stored window start is 0
    EXPECT_EQ(w.store.get(PKeys::AdsHourlyCoinCount), 0);
    EXPECT_EQ(w.text("rewardText"), "1100");
    EXPECT_EQ(w.text("adsCountText"), "x 4");
    EXPECT_TRUE(w.countShown());
    EXPECT_TRUE(w.usable());
}

TEST(RewardVideoOnLobby, TheSumsFollowTheStepsUsedAndAnEmptyLadderCountsDown) {
    // The sums give away the ladder: 1100, 900, 650, 350 are what remains of steps worth 200, 250,
    // 300 and 350. With two steps used, 300 + 350 = 650 is left and the count shows x 2.
    const std::pair<int, const char*> sums[] = {{1, "900"}, {2, "650"}, {3, "350"}};
    for (const auto& [used, sum] : sums) {
        RewardWorld w;
        w.store.set(PKeys::AdsHourlyCoinCount, used);
        // A window that starts at kStartMs is still open one second later, so the stored count
        // survives the first tick instead of being reset as on a fresh install.
        w.store.set(PKeys::LAST_TIME_ONLOBBY, std::to_string(kStartMs));
        ASSERT_NO_FATAL_FAILURE(w.build());
        w.advance(1.0);
        EXPECT_EQ(w.text("rewardText"), sum) << used;
        EXPECT_EQ(w.text("adsCountText"), "x " + std::to_string(4 - used));
    }

    RewardWorld w;
    w.store.set(PKeys::AdsHourlyCoinCount, 4);
    w.store.set(PKeys::LAST_TIME_ONLOBBY, std::to_string(kStartMs));
    ASSERT_NO_FATAL_FAILURE(w.build());
    w.advance(1.0);
    EXPECT_FALSE(w.usable());
    EXPECT_FALSE(w.countShown());
    // The window lasts 30 minutes: 1800 s less the one second already run is 1799 s. The next 60 s
    // leave 1739 s, shown as 0:28:59, and 29 more minutes bring the total to 1801 s, just past the
    // end.
    EXPECT_EQ(w.text("rewardText"), "0:29:59");
    w.advance(60.0);
    EXPECT_EQ(w.text("rewardText"), "0:28:59");
    // The window ends: the ladder starts over.
    w.advance(29 * 60.0);
    EXPECT_EQ(w.text("rewardText"), "1100");
    EXPECT_EQ(w.text("adsCountText"), "x 4");
    EXPECT_TRUE(w.usable());
    EXPECT_EQ(w.store.get(PKeys::AdsHourlyCoinCount), 0);
}

TEST(AdIntro, TheOfferCountsDownFromFiveSecondsAndTheCloseButtonStopsIt) {
    RewardWorld w;
    ASSERT_NO_FATAL_FAILURE(w.build());
    w.advance(0.1);
    AdIntroView* offer = AdIntroView::instance;
    ASSERT_NE(offer, nullptr);
    offer->show();
    // 349.5 chips are missing, which offerFor rounds up to 400; the message then shows that amount
    // without decimals.
    offer->setRewardCoin(500 - 150.5f);
    EXPECT_EQ(offer->rewardCoin, 400.0f);
    EXPECT_EQ(w.text("message"), "Watch this video and receive \n400 coins");
    EXPECT_EQ(w.text("countdown"), "Video Starting in 05");
    // Two whole seconds take the count from 05 to 03; the extra 0.05 s keeps the check away from
    // the exact moment of a tick.
    w.advance(2.05);
    EXPECT_EQ(w.text("countdown"), "Video Starting in 03");
    offer->hide();
    // Ten seconds is longer than the whole countdown, so a timer still running after hide() would
    // have changed the text.
    w.advance(10.0);
    EXPECT_FALSE(offer->shown());
    EXPECT_EQ(w.text("countdown"), "Video Starting in 03") << "a hidden offer stops counting";
}

}  // namespace
}  // namespace LudoGame
