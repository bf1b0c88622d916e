// The lobby's carousels and slide show on the fake clock, with the real cell
// layouts; and the carousels inside the lobby, played through its actions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyWorld.h"
#include "lobby/GameTypeScrollView.h"
#include "lobby/HomeSliderScrollView.h"
#include "lobby/SlideShowEffect.h"
#include "platform/core/FrameLoop.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Find.h"
#include "platform/ui/Stage.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;
using T = LobbyView::GameType;

// Checks the lobby's two moving strips by stepping a fake clock in 0.05 s frames and reading
// selection, position, look and clicks at known moments. Strip builds a lone mode carousel and
// Show a lone slide show; both run one frame in their constructors, so a test begins with the
// component started. Callbacks append to vectors in these fixtures, and the tests compare the
// whole history, which also catches an extra or missing report. The last test uses the full lobby
// instead and calls onClick by item index.
const std::filesystem::path kLobbyLayouts =
    std::filesystem::path(LUDO_SOURCE_DIR) / "assets" / "layouts" / "lobby";

// The members depend on their order: the loop refers to the clock and the stage to the loop. The
// selection callback captures this, so a Strip has to stay where it was built. Automatic stepping
// is off unless asked for, so that advancing the clock moves nothing but the scroll under test.
struct Strip {
    platform::FakeClock clock{platform::Seconds(0.05)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::ui::Carousel* carousel = nullptr;
    GameTypeScrollView* view = nullptr;
    std::vector<int> changes;

    explicit Strip(int items, bool autoScroll = false) {
        platform::ui::Node& node = stage.root().addChild("modes");
        node.setAnchor({0.5f, 0.5f});
        node.setSizeDelta({1080, 730});
        carousel = &node.addComponent<platform::ui::Carousel>();
        carousel->setCellSize(560);
        view = &node.addComponent<GameTypeScrollView>(kLobbyLayouts / "gameTypeCell.json");
        view->autoScroller = autoScroll;
        view->OnSelectionChanged([this](int i) { changes.push_back(i); });
        const T modes[] = {T::Computer, T::Local, T::Classic, T::ClassicFriend, T::Turbo};
        std::vector<GameTypeItem> list;
        // The modes repeat after five items, so item 5 would be Computer again.
        for (int i = 0; i < items; ++i) list.push_back({"Card/classic", modes[i % 5]});
        view->UpdateData(list);
        loop.advanceFrames(1);
    }
    // Half a second outlasts the 0.35 s scroll, so the strip is at rest afterwards.
    void settle() { loop.advance(0.5s); }
};

TEST(GameTypeCarousel, SelectingFollowsTheRules) {
    struct Case {
        const char* what;
        int from;  // selected before
        std::function<void(GameTypeScrollView&)> act;
        int selected;  // afterwards
    };
    // With five cells the valid indexes are 0 to 4, so 5 is the first one past the end. Note the
    // two different wraps: next goes from 4 to 0, but previous stays on 0 and does not go round to
    // 4.
    const std::vector<Case> cases = {
        {"another cell", 0, [](GameTypeScrollView& v) { v.SelectCell(3); }, 3},
        {"the selected cell goes back to the first", 2,
         [](GameTypeScrollView& v) { v.SelectCell(2); }, 0},
        {"below 0 is the first", 3, [](GameTypeScrollView& v) { v.SelectCell(-1); }, 0},
        {"past the end is the first", 3, [](GameTypeScrollView& v) { v.SelectCell(5); }, 0},
        {"next", 1, [](GameTypeScrollView& v) { v.SelectNextCell(); }, 2},
        {"next after the last wraps", 4, [](GameTypeScrollView& v) { v.SelectNextCell(); }, 0},
        {"previous", 3, [](GameTypeScrollView& v) { v.SelectPrevCell(); }, 2},
        {"previous of the first is the first", 0, [](GameTypeScrollView& v) { v.SelectPrevCell(); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strip s(5);
        // A new strip already has cell 0 selected, so only the other starting cells need a
        // selection and a scroll first.
        if (c.from != 0) {
            s.view->SelectCell(c.from);
            s.settle();
        }
        ASSERT_EQ(s.view->context.SelectedIndex, c.from);
        c.act(*s.view);
        // The index has to change inside the call, before a frame runs; the position is checked
        // only after the scroll has settled.
        EXPECT_EQ(s.view->context.SelectedIndex, c.selected);
        s.settle();
        EXPECT_NEAR(s.carousel->position(), static_cast<float>(c.selected), 1e-4);
    }
}

TEST(GameTypeCarousel, ScrollsLinearlyInAThirdOfASecondAndReportsEachNewSelection) {
    Strip s(5);
    EXPECT_EQ(s.changes, std::vector<int>{0}) << "a new set starts on its first cell";
    s.view->SelectCell(2);
    EXPECT_EQ(s.changes, (std::vector<int>{0, 2})) << "the selection is reported at once";
    s.loop.advanceFrames(3);  // 0.15 s of 0.35 s
    // Linear travel from 0 to 2 gives 2 * 0.15 / 0.35, about 0.857, after three frames. An eased
    // scroll would miss this value. The 0.2 s that follow complete the 0.35 s exactly.
    EXPECT_NEAR(s.carousel->position(), 2 * 0.15 / 0.35, 1e-4);
    s.loop.advance(0.2s);
    EXPECT_NEAR(s.carousel->position(), 2.0, 1e-4);
    s.view->SelectCell(2);  // the selected one: back to the first
    s.settle();
    EXPECT_EQ(s.changes, (std::vector<int>{0, 2, 0}));
}

TEST(GameTypeCarousel, TheAutomaticStepRunsThroughTheCellsAndWaitsForADrag) {
    Strip s(3, true);
    ASSERT_EQ(s.view->autoScrollerTime(), 5.0f);
    // 4.9 s stops just short of the 5 s interval. Each 5 s advance after it then contains one
    // step, and four steps over three cells give 1, 2, 0, 1.
    s.loop.advance(4.9s);
    EXPECT_EQ(s.changes, std::vector<int>{0});
    for (int i = 0; i < 4; ++i) s.loop.advance(5s);
    EXPECT_EQ(s.changes, (std::vector<int>{0, 1, 2, 0, 1}));

    // A player's drag holds the step back until the next one.
    s.carousel->dragBy(0.2f);
    s.loop.advance(5s);
    EXPECT_EQ(s.changes.back(), 1);
    s.carousel->endDrag();
    s.loop.advance(0.5s);  // the snap back
    s.loop.advance(5s);
    EXPECT_EQ(s.changes.back(), 2);

    s.view->setAutoScroller(false);
    // 20 s would be four intervals, enough to show that switching off stops the stepping and does
    // not merely delay it.
    s.loop.advance(20s);
    EXPECT_EQ(s.changes.back(), 2);
}

TEST(GameTypeCarousel, CellsTakeTheirLookFromTheirScrollPosition) {
    Strip s(5);
    auto cell = [&](int i) { return s.view->cell(i); };
    // Checks one cell's horizontal place, scale and opacity. The place is in layout units and gets
    // a tolerance of 0.5; the other two are fractions and are held to 0.001.
    auto expectLook = [&](int i, float x, float scale, float opacity) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(cell(i)->position().x, x, 0.5);
        EXPECT_NEAR(cell(i)->scale().x, scale, 1e-3);
        EXPECT_NEAR(cell(i)->opacity(), opacity, 1e-3);
    };
    // Keyframes of lobby/gameTypeCell.json: middle 0 / 1 / 1, neighbours ±560 / 0.74 / 0.85.
    expectLook(0, 0, 1, 1);
    expectLook(1, 560, 0.74f, 0.85f);
    expectLook(4, -560, 0.74f, 0.85f);  // the strip loops
    expectLook(2, 1120, 0.6f, 0);       // two cells away it has faded out
    EXPECT_NEAR(cell(1)->getComponent<GameTypeCell>()->currentPosition, 0.7f, 1e-5);

    // At position 0.5 cells 0 and 1 are equally far from the middle, at -280 and 280, half the 560
    // cell size. Their look is the mean of the two keyframes: (1 + 0.74) / 2 = 0.87 and (1 + 0.85)
    // / 2 = 0.925.
    s.carousel->dragBy(0.5f);  // half way to the next cell
    expectLook(0, -280, 0.87f, 0.925f);
    expectLook(1, 280, 0.87f, 0.925f);
    // The cell nearest the middle is drawn last, over its neighbours.
    s.carousel->dragBy(0.2f);
    EXPECT_EQ(cell(1)->siblingIndex(), cell(1)->parent()->childCount() - 1);
}

TEST(GameTypeCarousel, ClicksReportTheirCellsItem) {
    Strip s(5);
    std::vector<T> clicked;
    s.view->onItemClicked = [&](const GameTypeItem& item) { clicked.push_back(item.gameType); };
    // Neither cell is the selected one, and the button is found by a name that ends in the cell's
    // index. The callback gets the item, so indexes 2 and 4 must come back as Classic and Turbo.
    for (int i : {2, 4}) {
        platform::ui::find<platform::ui::Button>(*s.view->cell(i),
                                                 "gameTypeCell" + std::to_string(i))
            ->click();
    }
    EXPECT_EQ(clicked, (std::vector<T>{T::Classic, T::Turbo}));
}

// --- slide show ---

struct Show {
    platform::FakeClock clock{platform::Seconds(0.05)};
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    SlideShowEffect* show = nullptr;
    std::vector<int> clicks;
    // OnClick belongs to the class, not to one slide show, so a Show hears the clicks of any other
    // that is alive. The subscription is declared after clicks and is thus destroyed before the
    // vector it writes to.
    platform::Subscription sub =
        SlideShowEffect::OnClick.subscribe([this](int i) { clicks.push_back(i); });

    Show(std::vector<std::string> pictures,
         SlideShowEffect::Orientation orientation = SlideShowEffect::Orientation::HORIZONTAL) {
        platform::ui::Node& node = stage.root().addChild("slideShow");
        node.setAnchor({0.5f, 0.5f});
        node.setSizeDelta({860, 645});
        show = &node.addComponent<SlideShowEffect>();
        show->sprites = std::move(pictures);
        show->orientation = orientation;
        show->slideType = SlideShowEffect::SlideType::BUTTON;
        // The pictures and options are set before this frame, because the tests expect the two
        // image elements to be filled as soon as the constructor returns.
        loop.advanceFrames(1);
    }
    // Needs at least one picture; without any, firstImage is null.
    std::string first() { return show->firstImage->sprite(); }
    std::string second() { return show->secondImage->sprite(); }
    void clickShown() { platform::ui::find<platform::ui::Button>(show->node(), "first")->click(); }
};

TEST(SlideShow, SwipesEveryIntervalThroughThePicturesAndClicksNameTheOneOnShow) {
    Show s({"Tip/six", "Tip/capture", "Tip/safe"});
    EXPECT_EQ(s.first(), "Tip/six");
    EXPECT_EQ(s.second(), "Tip/capture") << "the next picture waits in the second element";
    // cIndex names the waiting picture, not the visible one: with picture 0 on show it is 1, while
    // a click still reports 0.
    EXPECT_EQ(s.show->cIndex, 1);
    s.clickShown();

    const std::vector<std::string> shown = {"Tip/capture", "Tip/safe", "Tip/six", "Tip/capture"};
    auto untilNextSwipe = 3.05s;  // the loop started with the first frame
    for (const std::string& picture : shown) {
        s.loop.advance(untilNextSwipe);
        EXPECT_TRUE(s.show->swiping());
        s.loop.advance(0.45s);
        const auto* area = s.show->node().getComponent<platform::ui::ScrollView>();
        EXPECT_NEAR(area->horizontalNormalizedPosition(), 0.5, 0.1) << "half way through";
        s.loop.advance(0.6s);
        EXPECT_FALSE(s.show->swiping());
        EXPECT_EQ(s.first(), picture);
        // After a swipe the first element takes over the new picture and the area jumps back to 0,
        // so the visible button is again the one named "first".
        EXPECT_NEAR(area->horizontalNormalizedPosition(), 0.0, 1e-5) << "back on the first element";
        s.clickShown();
        // A round now takes 1.95 + 0.45 + 0.6 = 3 s, the swipe interval. The first round ends at
        // 4.1 s, so the later swipes are checked at 6.05, 9.05 and 12.05 s, just after they start.
        untilNextSwipe = 1.95s;
    }
    EXPECT_EQ(s.clicks, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(SlideShow, OnePictureIsAlwaysOnShow) {
    for (auto orientation :
         {SlideShowEffect::Orientation::HORIZONTAL, SlideShowEffect::Orientation::VERTICAL}) {
        Show s({"Tip/home"}, orientation);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.first(), "Tip/home");
            EXPECT_EQ(s.second(), "Tip/home");
            // With one picture the next index wraps onto itself, (0 + 1) % 1 = 0, so both elements
            // hold the same picture.
            EXPECT_EQ(s.show->cIndex, 0);
            s.clickShown();
            s.loop.advance(3.05s);
        }
        EXPECT_EQ(s.clicks, (std::vector<int>{0, 0, 0}));
    }
}

TEST(SlideShow, WithoutPicturesItBuildsNothingAndStoppedItStays) {
    Show empty({});
    // The constructor has already run a frame, so null here means the start was skipped for an
    // empty list. The 10 s that follow check that no later swipe touches the absent images.
    EXPECT_EQ(empty.show->firstImage.get(), nullptr);
    empty.loop.advance(10s);

    Show still({"Tip/six", "Tip/safe"});
    // The flag is cleared after the show has started, so it has to be honoured while running. 10 s
    // would otherwise hold three swipes.
    still.show->isAutoSlide = false;
    still.loop.advance(10s);
    EXPECT_EQ(still.first(), "Tip/six");
}

// --- inside the lobby ---

TEST(LobbyCarousels, ACellPlaysItsModeAndABannerRunsItsAction) {
    LobbyWorld w;
    w.open();
    auto* modes = platform::ui::find<GameTypeScrollView>(LobbyView::instance->node(), "gameTypes");
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->items().size(), 5u);
    const T order[] = {T::Computer, T::Local, T::Classic, T::ClassicFriend, T::Turbo};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(modes->items()[i].gameType, order[i]);

    // The click both records the mode in the lobby and opens that mode's panel, which gets half a
    // second to appear.
    modes->onClick(0);  // Computer
    w.shell.advance(0.5);
    auto* computer = LobbyView::instance->withComputerPlayerSeclectPanel.get();
    ASSERT_NE(computer, nullptr);
    EXPECT_TRUE(computer->node().activeInHierarchy());
    EXPECT_EQ(LobbyView::instance->gameType, T::Computer);

    ASSERT_NE(HomeSliderScrollView::instance, nullptr);
    EXPECT_EQ(HomeSliderScrollView::instance->items().size(),
              HomeSliderScrollView::builtIn().size())
        << "the built-in banners until the server's come";
    Ludo::model::AdTw ad{"https://ludotavolin.example/offer", "", "",
                         Ludo::model::AdTw::Action::URL_OUT};
    // UpdateData replaces the built-in banners, so index 0 is now the promotion. Its URL_OUT
    // action hands the address to the browser hook.
    HomeSliderScrollView::instance->UpdateData({{"Promotion/turbo", ad}});
    HomeSliderScrollView::instance->onClick(0);
    EXPECT_TRUE(w.hooks.called("openBrowser https://ludotavolin.example/offer"));
    EXPECT_TRUE(w.hooks.called("loadAdTwData")) << "the lobby starts the in-house promotions";
}

}  // namespace
}  // namespace LudoGame::test
