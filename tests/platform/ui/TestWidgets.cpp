/*
 * Drives the scroll view, the recycling list, the carousel and the dropdown, and compares
 * positions, selections and raised events with worked numbers. Input comes either from direct
 * calls on a widget or from the stage, which picks the target by pointer position. Timed motion
 * advances only when frames(n) steps the fake clock, 0.1 s a frame, so a duration translates
 * directly into a number of frames. Event lists are compared whole, which also catches events that
 * should not have been raised.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/Carousel.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTestKit.h"

using namespace platform::ui;
using namespace std::chrono_literals;

namespace {

// A 400×300 viewport at the canvas' top-left.
Node& viewport(Stage& stage) {
    // With anchor and pivot both at zero the view covers (0, 0) to (400, 300), so a test can
    // choose stage points that are clearly inside or outside it.
    Node& n = stage.root().addChild("view");
    n.setAnchor({0, 0});
    n.setPivot({0, 0});
    n.setSizeDelta({400, 300});
    return n;
}

}  // namespace

TEST(ScrollView, NormalisedPositionMovesTheContent) {
    uitest::World w;
    Node& view = viewport(w.stage);
    auto& scroll = view.addComponent<ScrollView>();
    Node& content = view.addChild("content");
    content.setSizeDelta({400, 1300});  // anchors are set by setContent below
    scroll.setContent(&content);
    // Given again now that setContent() has set the anchors. Content 1300 high in a view of 300
    // leaves 1000 to scroll; both are 400 wide, so nothing is left across.
    content.setSizeDelta({400, 1300});
    Node& barNode = view.addChild("bar");
    auto& bar = barNode.addComponent<Scrollbar>();
    scroll.setScrollbar(&bar);
    EXPECT_EQ(scroll.overflow(), (Vec2{0, 1000}));
    // The handle shows the visible share of the content, 300 of 1300.
    EXPECT_NEAR(bar.handleSize(), 300.0 / 1300, 1e-6);

    std::vector<float> seen;
    auto sub = scroll.onValueChanged.subscribe([&](Vec2 v) { seen.push_back(v.y); });
    // Half of the overflow of 1000 is 500, and the content moves by that much towards negative y.
    scroll.setVerticalNormalizedPosition(0.5f);
    EXPECT_EQ(content.position(), (Vec2{0, -500}));
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    // 250 of 1000 adds 0.25 to the 0.5 already scrolled.
    scroll.scrollBy({0, -250});  // finger moves up: content follows
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.75f);
    scroll.scrollBy({0, -5000});  // clamped at the end
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
    // No event comes of this either: seen goes from 1.0 straight on to 0.25.
    scroll.setHorizontalNormalizedPosition(0.5f);  // the axis does not scroll
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.0f);
    // The link between bar and view works both ways, yet 0.25 appears once in seen, so the two do
    // not keep answering each other.
    bar.setValue(0.25f);  // dragging the bar scrolls the view
    EXPECT_EQ(content.position(), (Vec2{0, -250}));
    // 100 of 1000 takes the position from 0.25 to 0.35. The second point lies outside the view and
    // adds no entry to seen.
    w.stage.scroll({200, 150}, {0, -100});  // a drag over the viewport, routed by the stage
    w.stage.scroll({900, 900}, {0, -100});  // elsewhere: nothing
    EXPECT_EQ(content.position(), (Vec2{0, -350}));
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.75f, 1.0f, 0.25f, 0.35f}));

    // Content smaller than the view: nothing to scroll.
    content.setSizeDelta({400, 100});
    // Works the position out again after the size change: 100 in a view of 300 has no overflow, so
    // the old offset of 350 falls back to 0.
    scroll.refresh();
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.0f);
    EXPECT_EQ(content.position(), (Vec2{0, 0}));
}

TEST(ListView, RowsAreRecycledAndReboundWhileScrolling) {
    uitest::World w;
    Node& view = viewport(w.stage);
    auto& list = view.addComponent<ListView>();
    std::vector<std::string> data;
    for (int i = 0; i < 50; ++i) data.push_back("row " + std::to_string(i));
    int made = 0;
    // Counts binds per item, so a needless one shows up as an extra key or a count above 1.
    std::map<std::size_t, int> binds;
    list.setRowFactory([&](Node& content) -> Node& {
        ++made;
        Node& row = content.addChild("row");
        row.addComponent<Label>();
        return row;
    });
    // A recycled row still carries the text of its earlier item, so the binder has to overwrite
    // it. It reads data at the time of the call.
    list.setRowBinder([&](Node& row, std::size_t i) {
        ++binds[i];
        row.getComponent<Label>()->setText(data[i]);
    });
    list.setRowHeight(100);
    list.setItemCount(data.size());

    EXPECT_EQ(made, 4);  // 300 / 100 + 1
    auto texts = [&] {
        std::vector<std::string> t;
        for (Node* row : list.visibleRows()) t.push_back(row->getComponent<Label>()->text());
        return t;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3"}));

    binds.clear();
    auto* scroll = view.getComponent<ScrollView>();
    // The view now spans 250 to 550, which touches rows 2 to 5. Items 0 and 1 have left, and their
    // two nodes are bound to 4 and 5.
    scroll->scrollBy({0, -250});  // 2.5 rows down
    EXPECT_EQ(texts(), (std::vector<std::string>{"row 2", "row 3", "row 4", "row 5"}));
    EXPECT_EQ(binds, (std::map<std::size_t, int>{{4, 1}, {5, 1}}));  // only the recycled rows
    EXPECT_EQ(made, 4);
    // Rows are placed within the content, not the view: item 2 sits at 2 × 100 whatever the scroll
    // offset.
    EXPECT_EQ(list.visibleRows()[0]->position(), (Vec2{0, 200}));

    scroll->setVerticalNormalizedPosition(1);  // the end: the last rows
    EXPECT_EQ(texts().back(), "row 49");

    // A shorter data set re-binds the rows in view and hides the rest.
    data = {"a", "b"};
    // data is replaced before the count is set, because the binder reads data[i] for the new
    // items.
    list.setItemCount(2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b"}));
    // Hidden rows are kept for reuse: two are in view, four exist.
    EXPECT_EQ(list.rowCount(), 4u);
    list.setItemCount(0);
    EXPECT_TRUE(list.visibleRows().empty());
}

TEST(Carousel, ScrollsToACellInTheGivenTime) {
    uitest::World w;  // frames of 0.1 s
    auto& carousel = w.stage.root().addChild("modes").addComponent<Carousel>();
    carousel.setItemCount(5);
    std::vector<int> selected;
    auto sub = carousel.onSelectionChanged.subscribe([&](int i) { selected.push_back(i); });
    carousel.jumpTo(0);
    w.frames(1);
    // The current cell sits at 0.5 and its neighbours 0.2 to either side.
    EXPECT_FLOAT_EQ(carousel.cellPosition(0), 0.5f);
    EXPECT_FLOAT_EQ(carousel.cellPosition(1), 0.7f);

    carousel.scrollTo(2, 0.4s);
    // 0.2 s of 0.4 s is half the time and half the way: one of two cells.
    w.frames(2);
    EXPECT_NEAR(carousel.position(), 1.0, 1e-5);
    EXPECT_TRUE(carousel.scrolling());
    w.frames(2);
    EXPECT_NEAR(carousel.position(), 2.0, 1e-5);
    EXPECT_FALSE(carousel.scrolling());
    EXPECT_EQ(carousel.selectedIndex(), 2);

    // Looping: from 0 to 4 goes backwards one cell, the cell before 0 is 4.
    carousel.jumpTo(0);
    EXPECT_FLOAT_EQ(carousel.cellPosition(4), 0.3f);
    // While it moves, the position may run below 0: halfway from 0 to the cell before it is -0.5.
    // It becomes 4 only when the scroll ends.
    carousel.scrollTo(4, 0.2s);
    w.frames(1);
    EXPECT_NEAR(carousel.position(), -0.5, 1e-5);
    w.frames(1);
    EXPECT_NEAR(carousel.position(), 4.0, 1e-5);  // wrapped when settled
    carousel.scrollTo(4, 0.2s);                   // the same cell: no new selection
    EXPECT_EQ(selected, (std::vector<int>{0, 2, 0, 4}));

    // A drag moves freely; letting go snaps to the nearest cell.
    carousel.dragBy(1.4f);  // 4 + 1.4 wraps to 0.4
    EXPECT_NEAR(carousel.position(), 0.4, 1e-5);
    carousel.setSnapDuration(0.2s);
    // From 0.4 the nearest cell is 0, and a snap of 0.2 s takes two frames.
    carousel.endDrag();
    w.frames(2);
    EXPECT_NEAR(carousel.position(), 0.0, 1e-5);
    EXPECT_EQ(carousel.selectedIndex(), 0);

    // Out-of-range requests change nothing; an empty carousel selects nothing.
    carousel.scrollTo(7, 0.1s);
    EXPECT_EQ(carousel.selectedIndex(), 0);
    carousel.setItemCount(0);
    EXPECT_EQ(carousel.selectedIndex(), -1);
}

TEST(Carousel, PointerDragsScrollAndSnap) {
    uitest::World w;
    Node& n = w.stage.root().addChild("modes");
    // Anchored at the middle of the canvas, where the pointer at (540, 960) hits it and the one at
    // (10, 10) does not.
    n.setAnchor({0.5f, 0.5f});
    n.setSizeDelta({500, 400});
    auto& carousel = n.addComponent<Carousel>();
    carousel.setItemCount(5);
    carousel.jumpTo(1);
    carousel.setSnapDuration(0.1s);
    // Moving left raises the position: 200 of 500 adds 0.4, then 100 adds 0.2. The 30 units of
    // vertical movement in the second step have no effect.
    w.stage.scroll({540, 960}, {-200, 0});  // finger to the left: on to the next cells
    w.stage.scroll({540, 960}, {-100, 30});
    EXPECT_NEAR(carousel.position(), 1.6, 1e-5);  // 300 of 500 units per cell
    w.stage.endDrag();
    w.frames(1);
    EXPECT_NEAR(carousel.position(), 2.0, 1e-5);
    EXPECT_EQ(carousel.selectedIndex(), 2);
    w.stage.endDrag();                    // no drag: nothing
    w.stage.scroll({10, 10}, {-400, 0});  // outside: nothing
    EXPECT_NEAR(carousel.position(), 2.0, 1e-5);
}

TEST(Carousel, WithoutLoopThePositionStaysInRange) {
    uitest::World w;
    auto& carousel = w.stage.root().addChild("banners").addComponent<Carousel>();
    carousel.setLoop(false);
    carousel.setItemCount(3);
    carousel.jumpTo(0);
    // Without looping the request for -2 is held at the first cell instead of being wrapped.
    carousel.dragBy(-2);
    EXPECT_FLOAT_EQ(carousel.position(), 0);
    carousel.scrollTo(2, 0.2s);
    w.frames(3);
    EXPECT_FLOAT_EQ(carousel.position(), 2);
    // 0.5 - 2 × 0.2 = 0.1. In a loop of three, cell 0 would follow cell 2 and sit at 0.7.
    EXPECT_FLOAT_EQ(carousel.cellPosition(0), 0.1f);  // two cells away, no wrapping
    // Cell 2 no longer exists, so both the selection and the position are pulled back to the new
    // last cell, 1.
    carousel.setItemCount(2);
    EXPECT_EQ(carousel.selectedIndex(), 1);
    EXPECT_FLOAT_EQ(carousel.position(), 1);
}

TEST(Dropdown, ValueStaysWithinTheOptions) {
    uitest::World w;
    auto& d = w.stage.root().addChild("state").addComponent<Dropdown>();
    std::vector<int> seen;
    auto sub = d.onValueChanged.subscribe([&](int v) { seen.push_back(v); });
    d.setValue(3);  // no options: nothing
    d.click();
    EXPECT_FALSE(d.expanded());
    d.setOptions({"Bihar", "Goa", "Kerala"});
    d.click();
    EXPECT_TRUE(d.expanded());
    // Choosing sets the value and closes the list in one call.
    d.choose(2);
    EXPECT_FALSE(d.expanded());
    EXPECT_EQ(d.selectedText(), "Kerala");
    d.setValue(99);  // clamped to the last: no change
    // Clamped to 0, which differs from 2 and so raises the second event.
    d.setValue(-1);
    d.setOptions({"Goa"});  // clamped silently
    EXPECT_EQ(d.value(), 0);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST(Carousel, LettingGoSnapsOrGlidesWithTheSpeedOfTheRelease) {
    struct Case {
        const char* what;
        bool loop;
        float position;  // where the drag let go
        float velocity;  // cells per second
        int rest;
    };
    // Speeds of 1.0 and 1.5 still snap to the nearest cell; 3.0 either way rests one cell beyond
    // it, so 1.3 ends at 2 or 0. In the loop case two cells on from 4 is 6, which wraps to 1 among
    // five cells. A strip stops at 0 or 4 however fast the release.
    const Case cases[] = {
        {"slow: the nearest cell", true, 1.3f, 1.0f, 1},
        {"slow backwards: the nearest cell", true, 1.6f, -1.5f, 2},
        {"a flick on: the next cell", true, 1.3f, 3.0f, 2},
        {"a flick back", true, 1.3f, -3.0f, 0},
        {"a fast fling glides further", true, 1.0f, 8.0f, 3},
        {"at most three cells", true, 1.0f, 40.0f, 4},
        {"round the end of a loop", true, 4.2f, 6.0f, 1},
        {"not past the end of a strip", false, 3.6f, 20.0f, 4},
        {"not before its start", false, 0.4f, -20.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::World w;
        auto& carousel = w.stage.root().addChild("strip").addComponent<Carousel>();
        carousel.setLoop(c.loop);
        carousel.setItemCount(5);
        // Starting from 0 makes the drag distance equal to the position in the table.
        carousel.jumpTo(0);
        carousel.dragBy(c.position);
        EXPECT_TRUE(carousel.dragging());
        carousel.endDrag(c.velocity);
        EXPECT_FALSE(carousel.dragging());
        // The target is selected as soon as the drag ends, before a frame has run; the motion only
        // follows.
        EXPECT_EQ(carousel.selectedIndex(), c.rest) << "chosen when let go";
        // 30 frames are 3 s, enough for the longest glide in the table to settle.
        w.frames(30);
        EXPECT_FALSE(carousel.scrolling());
        EXPECT_NEAR(carousel.position(), static_cast<float>(c.rest), 1e-4);
    }
}

TEST(Carousel, AGlideSlowsDownAsItEnds) {
    uitest::World w;  // frames of 0.1 s
    auto& carousel = w.stage.root().addChild("strip").addComponent<Carousel>();
    carousel.setItemCount(8);
    carousel.setLoop(false);
    carousel.jumpTo(0);
    // No drag comes first: the speed alone starts the glide. It lasts 0.875 s, so it settles in
    // the ninth frame.
    carousel.endDrag(10.0f);  // to cell 3 in 0.35 × 2.5 s
    std::vector<float> steps;
    float last = carousel.position();
    while (carousel.scrolling()) {
        w.frames(1);
        steps.push_back(carousel.position() - last);
        last = carousel.position();
    }
    ASSERT_GE(steps.size(), 4u);
    // The last step is left out because it covers only the remaining 0.075 s of the glide, less
    // than a full frame, and would be short even at a steady speed.
    EXPECT_GT(steps.front(), steps[steps.size() - 2]) << "faster at first than near its end";
    EXPECT_NEAR(carousel.position(), 3.0f, 1e-4);
}
