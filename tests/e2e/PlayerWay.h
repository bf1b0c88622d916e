#pragma once
// What a player does about what comes in the way: a full-screen ad closed
// before a click, and the pop-ups that greet a player in the lobby (the
// welcome promotion, the daily bonus) waited for and closed. `Player` is a
// test's driver of the app: `runUntil(done)`, `frames(n)` and `click(node)`.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Component.h"
#include "platform/ui/PlayerInput.h"
#include "platform/ui/Stage.h"

namespace e2e {

// A click at `node`'s centre; a full-screen ad in the way is closed first,
// as a player closes it once its close control shows.
template <class Player>
bool clickPastAd(Player& p, platform::ui::Stage& stage, platform::ui::Node* node) {
    if (uitest::adOnScreen(stage.root())) {
        EXPECT_TRUE(p.runUntil([&] { return uitest::adCloseButton(stage.root()) != nullptr; }));
        EXPECT_TRUE(uitest::clickCentre(stage, uitest::adCloseButton(stage.root())));
    }
    return uitest::clickCentre(stage, node);
}

inline bool shownView(const platform::ui::Component* view) {
    return view && view->node().activeInHierarchy();
}

// Waits until the pop-up `instance` points at is shown and has grown in.
template <class Player, class View>
::testing::AssertionResult waitForPopUp(Player& p, View* const& instance) {
    if (!p.runUntil([&] { return shownView(instance); }))
        return ::testing::AssertionFailure() << "the pop-up did not open";
    p.frames(30);  // the pop-up animation
    return ::testing::AssertionSuccess();
}

// Waits for the pop-up, runs `whenOpen` (a screenshot) and closes it with its
// close button.
template <class Player, class View>
::testing::AssertionResult closePopUp(Player& p, View* const& instance,
                                      const std::function<void()>& whenOpen = {}) {
    if (auto open = waitForPopUp(p, instance); !open) return open;
    if (whenOpen) whenOpen();
    if (!p.click(uitest::shownNode(instance->node(), "closeButton")))
        return ::testing::AssertionFailure() << "its close button cannot be pressed";
    if (!p.runUntil([&] { return !shownView(instance); }))
        return ::testing::AssertionFailure() << "it did not close";
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
