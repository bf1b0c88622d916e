#pragma once
// Where sounds are played: an output makes players, and each player holds one
// clip at a time and plays it once or in a loop. The sound manager keeps one
// player per sound. `SdlMixerAudio` plays through SDL_mixer, `SilentAudio`
// plays nothing (a machine without sound, a muted run, tests). Not the sound
// manager: it knows no preferences and no catalogue keys. Main thread only;
// an output outlives the players it made.

#include <filesystem>
#include <memory>

#include "platform/core/Result.h"

namespace platform::media {

enum class Voice { Effect, Music };
enum class Playback { Once, Loop };

class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;
    // Replaces the clip with the sound file at `file` (OGG or WAV). On an
    // error the player keeps the clip it had.
    virtual Status setClip(const std::filesystem::path& file) = 0;
    virtual bool hasClip() const = 0;
    // Starts the clip from its beginning; nothing without a clip.
    virtual void play(Playback playback) = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Effects mix with each other; one music player plays at a time.
    virtual std::unique_ptr<AudioPlayer> createPlayer(Voice voice) = 0;
};

}  // namespace platform::media
