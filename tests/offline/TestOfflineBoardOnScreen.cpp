// Offline boards as a player sees them, drawn with the real renderer to
// screenshots/ to look at: the seats' names and pictures (the signed-in
// player in seat 0), the turn cue on the seat that is to roll, the movable
// pins marked after a roll, the last roll kept in sight after the turn has
// passed, the teams of team-up play and the result screens.

#include <gtest/gtest.h>

#include "OfflineBoardFixture.h"
#include "platform/render/ContentCamera.h"

namespace LudoGame::test {
namespace {

class OfflineBoardOnScreen : public OfflineBoardFixture {
  protected:
    OfflineBoardOnScreen() { signIn("Ravi", "5"); }
    void save(const std::string& name) { camera.save(stage, loop.time(), name); }

    rendertest::ContentCamera camera;
};

TEST_F(OfflineBoardOnScreen, AgainstTheComputer) {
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

TEST_F(OfflineBoardOnScreen, PassAndPlayKeepsTheLastRollInSight) {
    started(3);
    roll(3);  // no pin out: the turn passes once the value has shown
    wait(1.2);
    save("cue-pass-and-play-last-roll");
}

TEST_F(OfflineBoardOnScreen, ResultAgainstThreeComputerSeats) {
    started(4, LocalPlay::Single, LocalOpponent::Computer);
    save("offline-computer-seats");
    for (int i = 0; i < 3; ++i) place(0, i, 56);
    place(0, 3, 53);
    place(1, 0, 30);
    place(3, 0, 12);
    place(3, 1, 40);
    roll(3);  // the last pin home: the person has won, the game ends
    wait(2.0);
    save("offline-computer-result");
}

TEST_F(OfflineBoardOnScreen, TeamUpShowsThePartnersAndTheirResult) {
    started(4, LocalPlay::TeamUp);
    save("offline-team-up-seats");
    finishPlayer(1, 1);
    finishPlayer(3, 2);
    place(0, 0, 20);
    CongratulationView::instance->showForLocalPlayer(4);
    wait(0.5);
    save("offline-team-up-result");
}

}  // namespace
}  // namespace LudoGame::test
