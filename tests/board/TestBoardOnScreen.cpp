// The online board as a player sees it, drawn with the real renderer to
// screenshots/ to look at: whose turn it is and what may move, and the end
// screens of a classic and a turbo game.

#include <gtest/gtest.h>

#include "BoardScript.h"
#include "platform/render/ContentCamera.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;

class BoardOnScreen : public ScriptedBoard {
  protected:
    void save(const std::string& name) { camera.save(stage, loop.time(), name); }

    rendertest::ContentCamera camera;
};

TEST_F(BoardOnScreen, TurnsAndMovablePins) {
    run("turns.json", 0, 2);
    save("online-board-their-turn");
    run("turns.json", 2, 3);
    loop.advance(0.3s);
    save("online-board-your-turn");
    view->diseSpriteHolder->onClick.raise();
    loop.advance(0.75s);
    run("turns.json", 3);
    save("online-board-tap-a-pin");
}

// One case per screen: a board shows one result.
TEST_F(BoardOnScreen, WinnerScreen) {
    run("exit-win.json");
    loop.advance(0.5s);
    save("online-winner-screen");
}

TEST_F(BoardOnScreen, LoserScreen) {
    run("exit-lose.json");
    loop.advance(0.5s);
    save("online-loser-screen");
}

TEST_F(BoardOnScreen, TurboWinnerScreen) {
    run("exit-turbo.json");
    loop.advance(0.5s);
    save("online-turbo-winner-screen");
}

}  // namespace
}  // namespace LudoGame::test
