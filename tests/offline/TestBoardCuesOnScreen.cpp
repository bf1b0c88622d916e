// What a player sees of the turn on an offline board, drawn with the real
// renderer to screenshots/ to look at: the turn cue on the seat that is to
// roll, the movable pins marked after a roll, the last roll kept in sight
// after the turn has passed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "OfflineBoardFixture.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/render/StageCamera.h"

namespace LudoGame::test {
namespace {

class BoardCuesOnScreen : public OfflineBoardFixture {
  protected:
    BoardCuesOnScreen() {
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        EXPECT_TRUE(opened) << opened.error();
        if (!opened) return;
        catalogue.emplace(std::move(opened).value());
        camera.emplace(*catalogue, std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots");
    }
    void save(const std::string& name) {
        if (camera) camera->save(stage, loop.time(), name);
    }

    std::optional<platform::content::BuiltInCatalogue> catalogue;
    std::optional<rendertest::StageCamera> camera;
};

TEST_F(BoardCuesOnScreen, AgainstTheComputer) {
    store.set(Constants::LocalKeys::pinColor, "GreenPinToggle");
    started(2, LocalPlay::Single, LocalOpponent::Computer);
    save("cue-computer-your-turn");
    roll(6);
    wait(1.0);
    save("cue-computer-tap-a-pin");
    view->pinClick(pin(1));
    wait(0.5);
    roll(2);  // the 6 gave another roll; 2 with one pin out moves it by itself
    wait(1.5);
    given->values.push_back(3);  // the computer's seat rolls by itself
    wait(1.1);
    save("cue-computer-its-turn");
}

TEST_F(BoardCuesOnScreen, PassAndPlayKeepsTheLastRollInSight) {
    started(3);
    roll(3);  // no pin out: the turn passes once the value has shown
    wait(1.2);
    save("cue-pass-and-play-last-roll");
}

}  // namespace
}  // namespace LudoGame::test
