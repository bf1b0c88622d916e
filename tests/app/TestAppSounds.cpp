// The sounds of a whole game in the real app runtime: a two-player game
// against the computer, started from the lobby with the mouse and played to
// its end screen; every effect it plays reaches the audio output (the
// silent output records the clips it is asked to play).

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/AppWorld.h"
#include "board/BoardView.h"
#include "board/EndScreens.h"
#include "board/PinView.h"
#include "board/PlayerView.h"
#include "offline/BotChoice.h"
#include "offline/LocalBoardView.h"

namespace app {
namespace {

bool shownView(const platform::ui::Component* view) {
    return view && view->node().activeInHierarchy();
}

TEST(AppSounds, EveryEffectOfAGameAgainstTheComputerReachesTheOutput) {
    test::AppWorld w;
    ASSERT_TRUE(w.runtime->start().ok());
    w.advance(1.0);
    ASSERT_TRUE(w.click("playWithComputerButton"));
    w.advance(0.5);
    ASSERT_TRUE(w.click("GreenPinToggle"));
    ASSERT_TRUE(w.click("2playerToggle"));
    ASSERT_TRUE(w.click("withComputerPlayerButton"));
    w.advance(1.0);
    auto* engine =
        w.runtime->scenes().sceneRoot()->getComponentInChildren<LudoGame::LocalBoardView>();
    ASSERT_NE(engine, nullptr) << "no board against the computer";
    LudoGame::BoardView& board = engine->board();

    // The player's seat rolls as soon as it may and taps the pin the
    // computer's rule would pick.
    platform::Timer tap;
    platform::Timer roll = w.loop.scheduler().every(platform::Seconds(0.3), [&] {
        LudoGame::PlayerView* me = board.playerViews[0];
        if (me && me->canDiceRoll && me->diseSpriteHolderr) me->diseSpriteHolderr->click();
    });
    const platform::Subscription taps = engine->tapAwaited.subscribe([&](int) {
        tap = w.loop.scheduler().after(platform::Seconds(0.2), [&] {
            const auto choice = LudoGame::botChoice(engine->game());
            if (!choice) return;
            const auto& pins = engine->game().player(engine->game().numberOfPlayer).pins;
            if (LudoGame::PinView* pin = board.findPin(pins[*choice].id)) board.pinClick(*pin);
        });
    });
    for (int minute = 0; minute < 60; ++minute) {
        if (shownView(LudoGame::CongratulationView::instance) ||
            shownView(LudoGame::LoseView::instance)) {
            break;
        }
        w.advance(60);
    }
    w.advance(2);
    roll.cancel();
    const bool won = shownView(LudoGame::CongratulationView::instance);
    ASSERT_TRUE(won || shownView(LudoGame::LoseView::instance)) << "the game did not end";

    std::map<std::string, int> played;
    for (const std::string& clip : w.audio.played()) ++played[clip];
    std::cout << "clips played:";
    for (const auto& [clip, count] : played) std::cout << ' ' << clip << " x" << count;
    std::cout << '\n';
    for (const char* clip : {"backgroundMusic.ogg", "buttonClick.ogg", "diceClick.ogg",
                             "pinMove.ogg", "homeEnterPin.ogg", "playerWin.ogg"}) {
        EXPECT_GT(played[clip], 0) << clip;
    }
    EXPECT_GT(played[won ? "winnerScreen.ogg" : "lossScreen.ogg"], 0);
    // Each hop of a pin is one pin-move sound; every roll is a dice sound.
    EXPECT_GT(played["pinMove.ogg"], played["diceClick.ogg"]);
}

}  // namespace
}  // namespace app
