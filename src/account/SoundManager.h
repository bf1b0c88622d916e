#pragma once
// The sound manager: the background music and the game's sound effects,
// gated by the player's preferences "AUDIO" (effects), "MUSIC" (the music)
// and "VIBRATE" (1 on, 0 off, absent counts as 1), read at every call so a
// switch takes effect at once.
//
// Each sound is a `SoundSource`: the key of its clip in the content
// catalogue and its own player. Playing a sound loads the clip through the
// content controller the first time and starts the player when the clip
// arrives; later plays reuse the clip. The manager is one object for the
// whole run, made by the app and kept across scene changes
// (`SoundManager::instance`); `start()` starts the music once. Buttons reach
// `buttonClickMusic` through the stage's click-sound hook (`attachTo`). It
// plays through an `AudioOutput`, so a game without sound is a silent output,
// never an error. Main thread only.

#include <memory>
#include <string>

#include "platform/media/audio/AudioOutput.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/ui/Instance.h"
#include "platform/ui/Stage.h"
#include "session/LocalStore.h"

namespace LudoGame {

class SoundManager {
  public:
    static inline SoundManager* instance = nullptr;

    // One sound: its clip's catalogue key and its player.
    struct SoundSource {
        std::string assetReference;
        std::unique_ptr<platform::media::AudioPlayer> audioSource;
        bool loading = false;  // the clip was asked for and has not arrived
        bool playWhenLoaded = false;
    };

    SoundManager(LocalStore& store, platform::media::AudioOutput& output,
                 platform::media::Vibrator& vibrator);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Starts the background music (when "MUSIC" is 1); later calls do nothing.
    void start();
    // Makes every button of `stage` play the click sound.
    void attachTo(platform::ui::Stage& stage);

    // --- sounds ---
    // The music when "MUSIC" is 1, otherwise it stops.
    void backgroundMusic();
    void buttonClickMusic() { playEffect(buttonClick); }
    void popUpMusic() { playEffect(popUp); }
    void WinnerScreenMusic() { playEffect(winnerScreen); }
    void lossScreenMusic() { playEffect(lossScreen); }
    void roomLockedMusic() { playEffect(roomLocked); }
    void playerWinMusic() { playEffect(playerWin); }
    void pinMoveMusic() { playEffect(pinMove); }
    void homeEnterPinMusic() { playEffect(homeEnterPin); }
    void diceClickMusic() { playEffect(diceClick); }
    void biteSoundMusic() { playEffect(biteSound); }
    // A short vibration when "VIBRATE" is 1.
    void vibration();
    // Stops the sound's player (the music when a match starts).
    void stop(SoundSource& sound);

    SoundSource backGroundAudioSource;
    SoundSource winnerScreen;
    SoundSource lossScreen;
    SoundSource roomLocked;
    SoundSource popUp;
    SoundSource playerWin;
    SoundSource pinMove;
    SoundSource homeEnterPin;
    SoundSource diceClick;
    SoundSource buttonClick;
    SoundSource biteSound;

  private:
    void playEffect(SoundSource& sound);
    void play(SoundSource& sound, platform::media::Playback playback);

    LocalStore& store_;
    platform::media::Vibrator& vibrator_;
    platform::ui::InstanceSlot<SoundManager> slot_{this};
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    bool started_ = false;
};

}  // namespace LudoGame
