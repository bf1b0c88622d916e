// The app's answers to the board's hooks: the sound manager's effects and
// vibration, the message dialog, the screens' "release unused assets"; and
// the lobby's quit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/MessageView.h"
#include "account/ShellWorld.h"
#include "app/AppHooks.h"
#include "platform/device/FakeDevices.h"
#include "session/ConstantsPKeys.h"

namespace app {
namespace {

using LudoGame::BoardSound;

// Each hook is called directly and its effect is read from the shell world's recorders or from the
// view it should open.
TEST(AppBoardHooks, SoundsVibrationMessagesAndReleaseReachTheAppsObjects) {
    LudoGame::test::ShellWorld w;
    PendingHooks pending{&w.stage};
    UnboundCalls unbound;
    AppBoardHooks hooks({w.scenes, w.store, pending, unbound, nullptr});
    // Pairs each sound with the clip name expected at the output, written out by hand so that a
    // wrong entry in the app's own mapping cannot confirm itself.
    const struct {
        BoardSound sound;
        const char* clip;
    } sounds[] = {
        {BoardSound::buttonClickMusic, "buttonClick"},
        {BoardSound::popUpMusic, "popUp"},
        {BoardSound::roomLockedMusic, "roomLocked"},
        {BoardSound::playerWinMusic, "playerWin"},
        {BoardSound::pinMoveMusic, "pinMove"},
        {BoardSound::homeEnterPinMusic, "homeEnterPin"},
        {BoardSound::biteSoundMusic, "biteSound"},
        {BoardSound::diceClickMusic, "diceClick"},
        {BoardSound::WinnerScreenMusic, "winnerScreen"},
        {BoardSound::lossScreenMusic, "lossScreen"},
    };
    for (const auto& s : sounds) {
        hooks.playSound(s.sound);
        // One frame passes before the recorder is read. The comparison is with the complete list,
        // so a second clip, or one left from the previous round, fails as well.
        w.frames(1);
        EXPECT_EQ(w.audio.take(), std::vector<std::string>{std::string("play ") + s.clip});
    }

    // The vibration setting is switched on first, so the request has to reach the vibrator exactly
    // once.
    w.store.set(LudoGame::Constants::PKeys::VIBRATE, 1);
    hooks.vibrate();
    EXPECT_EQ(w.vibrator.count, 1);

    hooks.showMessage("You are already playing a game.");
    w.frames(1);
    ASSERT_NE(LudoGame::MessageView::instance, nullptr);
    EXPECT_TRUE(LudoGame::MessageView::instance->node().activeInHierarchy());
    EXPECT_EQ(LudoGame::MessageView::instance->message->text(), "You are already playing a game.");

    int released = 0;
    w.scenes.setReleaseUnusedAssets([&] { ++released; });
    hooks.releaseUnusedAssets();
    EXPECT_EQ(released, 1);
    // The callback holds a reference to the local counter, which is destroyed before the world is,
    // so it is taken out again here.
    w.scenes.setReleaseUnusedAssets({});
}

TEST(AppLobbyHooks, QuitDoesWhatWasSetAndIsReportedUnboundBefore) {
    PendingHooks pending{nullptr};
    UnboundCalls unbound;
    platform::device::test::RecordingLinks links;
    AppLobbyHooks hooks(pending, unbound, links);
    // With no quit action set, the call is recorded by name. Once one is set, the second quit runs
    // it and the list stays at one entry.
    hooks.quit();
    EXPECT_EQ(unbound.calls(), std::vector<std::string>{"LobbyHooks::quit"});
    int quits = 0;
    hooks.setQuit([&] { ++quits; });
    hooks.quit();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(unbound.calls().size(), 1u);
}

}  // namespace
}  // namespace app
