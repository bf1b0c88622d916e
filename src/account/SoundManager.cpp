/*
 * Plays the music and the effects, each through its own player, and loads a clip only when its
 * sound is first wanted. The public calls check the player's preferences and end in `play`, which
 * either starts the player or asks the content controller for the clip and starts it on arrival.
 * Two flags on each source join these steps: one prevents a second request, the other records
 * whether the sound is still wanted.
 */
#include "account/SoundManager.h"

#include "device/RemoteContentController.h"
#include "platform/core/Log.h"

namespace LudoGame {

using platform::media::Playback;
using platform::media::Voice;

namespace {

SoundManager::SoundSource makeSource(platform::media::AudioOutput& output, Voice voice,
                                     std::string key) {
    SoundManager::SoundSource source;
    source.assetReference = std::move(key);
    source.audioSource = output.createPlayer(voice);
    return source;
}

}  // namespace

SoundManager::SoundManager(LocalStore& store, platform::media::AudioOutput& output,
                           platform::media::Vibrator& vibrator)
    : backGroundAudioSource(makeSource(output, Voice::Music, "Audio/backgroundMusic")),
      winnerScreen(makeSource(output, Voice::Effect, "Audio/winnerScreen")),
      lossScreen(makeSource(output, Voice::Effect, "Audio/lossScreen")),
      roomLocked(makeSource(output, Voice::Effect, "Audio/roomLocked")),
      popUp(makeSource(output, Voice::Effect, "Audio/popUp")),
      playerWin(makeSource(output, Voice::Effect, "Audio/playerWin")),
      pinMove(makeSource(output, Voice::Effect, "Audio/pinMove")),
      homeEnterPin(makeSource(output, Voice::Effect, "Audio/homeEnterPin")),
      diceClick(makeSource(output, Voice::Effect, "Audio/diceClick")),
      buttonClick(makeSource(output, Voice::Effect, "Audio/buttonClick")),
      biteSound(makeSource(output, Voice::Effect, "Audio/biteSound")),
      store_(store),
      vibrator_(vibrator) {}

SoundManager::~SoundManager() = default;

void SoundManager::start() {
    // The flag is set even when the music is switched off, so turning it on later is the job of
    // `backgroundMusic`.
    if (std::exchange(started_, true)) return;
    backgroundMusic();
}

void SoundManager::attachTo(platform::ui::Stage& stage) {
    // The stage may keep this hook longer than the manager lives. The weak pointer expires with
    // `alive_`, and the hook then does nothing.
    stage.setClickSound([this, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.expired()) buttonClickMusic();
    });
}

void SoundManager::backgroundMusic() {
    if (store_.get(Constants::PKeys::MUSIC) == 1) {
        // Music that is already playing is left alone, so repeated calls do not restart the track.
        if (!backGroundAudioSource.audioSource->playing()) {
            play(backGroundAudioSource, Playback::Loop);
        }
    } else {
        stop(backGroundAudioSource);
    }
}

void SoundManager::vibration() {
    if (store_.get(Constants::PKeys::VIBRATE) == 1) vibrator_.vibrate();
}

void SoundManager::stop(SoundSource& sound) {
    // Also cancels a start that is waiting for its clip; otherwise music stopped during loading
    // would begin once the clip arrived.
    sound.playWhenLoaded = false;
    sound.audioSource->stop();
}

void SoundManager::playEffect(SoundSource& sound) {
    if (store_.get(Constants::PKeys::AUDIO) != 1) return;
    play(sound, Playback::Once);
}

void SoundManager::play(SoundSource& sound, Playback playback) {
    if (sound.audioSource->hasClip()) return sound.audioSource->play(playback);
    // Returns before either flag is set, so a later call can still request the clip.
    if (!RemoteContentController::instance) return;
    // Set before the loading check, so a sound stopped and then wanted again during loading still
    // starts. Several requests in that time lead to one start.
    sound.playWhenLoaded = true;
    // A clip asked for once is not asked for again: a clip that never
    // arrives leaves its sound silent.
    if (std::exchange(sound.loading, true)) return;
    RemoteContentController::loadAsset(
        platform::content::AssetKind::Audio, sound.assetReference,
        [&sound, playback, alive = std::weak_ptr<char>(alive_)](const Asset& clip) {
            // `sound` refers to a member of the manager, so it must not be touched before this
            // check.
            if (alive.expired()) return;
            sound.loading = false;
            if (auto set = sound.audioSource->setClip(clip.file); !set) {
                platform::Log::warning("sound: " + set.error());
                return;
            }
            if (std::exchange(sound.playWhenLoaded, false)) sound.audioSource->play(playback);
        });
}

}  // namespace LudoGame
