// The online board as a player sees it, drawn with the real renderer to
// screenshots/ to look at: whose turn it is and what may move, and the end
// screens of a classic and a turbo game.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "BoardScript.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/render/StageCamera.h"

namespace LudoGame::test {
namespace {

using namespace std::chrono_literals;

class BoardOnScreen : public BoardFixture {
  protected:
    BoardOnScreen() {
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        EXPECT_TRUE(opened) << opened.error();
        if (!opened) return;
        catalogue.emplace(std::move(opened).value());
        camera.emplace(*catalogue, std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots");
    }
    void SetUp() override { open(); }
    void run(const std::string& file, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        const auto script = loadScript(file);
        ASSERT_TRUE(script.is_object()) << file;
        play(loop, script, from, to);
    }
    void save(const std::string& name) {
        if (camera) camera->save(stage, loop.time(), name);
    }

    std::optional<platform::content::BuiltInCatalogue> catalogue;
    std::optional<rendertest::StageCamera> camera;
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
