/*
 * Checks which clips and vibrations the sound manager asks for under each preference. Every test
 * builds its own ShellWorld, sets preferences in its store, calls the manager and compares the
 * recorded audio calls. A clip that is not loaded yet needs frames to pass before it is heard, so
 * the tests run frames between a first request and its check. Taking the recorded calls also
 * empties the record, so each expectation covers only the steps since the previous one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "account/ShellWorld.h"
#include "account/SoundManager.h"

namespace LudoGame {
namespace {

using test::ShellWorld;

struct EffectCase {
    const char* clip;
    void (SoundManager::*play)();
};

// Pairs each clip name with the method that must play it, so one loop can drive all ten through a
// member pointer. An effect without a row here is missed by both loops below.
const EffectCase kEffects[] = {
    {"buttonClick", &SoundManager::buttonClickMusic},
    {"popUp", &SoundManager::popUpMusic},
    {"winnerScreen", &SoundManager::WinnerScreenMusic},
    {"lossScreen", &SoundManager::lossScreenMusic},
    {"roomLocked", &SoundManager::roomLockedMusic},
    {"playerWin", &SoundManager::playerWinMusic},
    {"pinMove", &SoundManager::pinMoveMusic},
    {"homeEnterPin", &SoundManager::homeEnterPinMusic},
    {"diceClick", &SoundManager::diceClickMusic},
    {"biteSound", &SoundManager::biteSoundMusic},
};

TEST(SoundManager, EveryEffectPlaysItsClipOnceLoaded) {
    ShellWorld w;
    SoundManager& sound = w.shell->sound();
    for (const EffectCase& effect : kEffects) {
        (sound.*effect.play)();
        w.frames(1);
        EXPECT_EQ(w.audio.take(), std::vector<std::string>{std::string("play ") + effect.clip});
        // A second play reuses the clip.
        const int clips = w.audio.clipsSet;
        (sound.*effect.play)();
        // No frame runs between the second play and this check, so a loaded clip has to sound
        // within the call itself.
        EXPECT_EQ(w.audio.take(), std::vector<std::string>{std::string("play ") + effect.clip});
        EXPECT_EQ(w.audio.clipsSet, clips);
    }
}

TEST(SoundManager, AudioOffSilencesEveryEffectButNotTheMusic) {
    ShellWorld w;
    w.store.set(Constants::PKeys::AUDIO, 0);
    SoundManager& sound = w.shell->sound();
    for (const EffectCase& effect : kEffects) (sound.*effect.play)();
    w.stage.playClickSound();
    sound.backgroundMusic();
    // Gives any clip still loading time to arrive, so an effect that was merely late would show up
    // in the record.
    w.frames(2);
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"loop backgroundMusic"});
}

TEST(SoundManager, MusicFollowsItsPreference) {
    struct Case {
        std::int32_t music;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {"loop backgroundMusic"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        ShellWorld w;
        w.store.set(Constants::PKeys::MUSIC, c.music);
        w.shell->sound().start();
        w.shell->sound().start();  // once only
        w.frames(2);
        EXPECT_EQ(w.audio.take(), c.expected) << "MUSIC=" << c.music;
    }
}

TEST(SoundManager, SwitchingMusicOffStopsItAndOnRestartsIt) {
    ShellWorld w;
    SoundManager& sound = w.shell->sound();
    sound.start();
    w.frames(1);
    w.store.set(Constants::PKeys::MUSIC, 0);
    // The stored value does nothing on its own here; backgroundMusic() reads it and stops or
    // restarts the loop to match.
    sound.backgroundMusic();
    w.store.set(Constants::PKeys::MUSIC, 1);
    sound.backgroundMusic();
    sound.backgroundMusic();  // already playing: not restarted
    EXPECT_EQ(w.audio.take(),
              (std::vector<std::string>{"loop backgroundMusic", "stop backgroundMusic",
                                        "loop backgroundMusic"}));
    sound.stop(sound.backGroundAudioSource);
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"stop backgroundMusic"});
}

TEST(SoundManager, MusicSwitchedOffWhileItsClipLoadsNeverStarts) {
    ShellWorld w;
    w.shell->sound().start();
    // The preference changes before the first frame, while the clip is still on its way, so the
    // finished load has to respect the new value.
    w.store.set(Constants::PKeys::MUSIC, 0);
    w.shell->sound().backgroundMusic();
    w.frames(2);
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{});
}

TEST(SoundManager, VibrationFollowsItsPreference) {
    ShellWorld w;
    w.shell->sound().vibration();
    w.store.set(Constants::PKeys::VIBRATE, 0);
    w.shell->sound().vibration();
    w.store.set(Constants::PKeys::AUDIO, 0);
    w.store.set(Constants::PKeys::VIBRATE, 1);
    w.shell->sound().vibration();
    // The first call counts by default, the second is blocked by VIBRATE 0, and the third counts
    // although AUDIO is 0: 1 + 0 + 1 = 2.
    EXPECT_EQ(w.vibrator.count, 2);
}

TEST(SoundManager, ButtonsOfTheStageClickThroughIt) {
    ShellWorld w;
    w.stage.playClickSound();
    w.frames(1);
    EXPECT_EQ(w.audio.take(), std::vector<std::string>{"play buttonClick"});
    w.shell.reset();  // the stage outlives the shell: its buttons go quiet
    w.stage.playClickSound();
    w.frames(1);
    EXPECT_TRUE(w.audio.take().empty());
}

}  // namespace
}  // namespace LudoGame
