#pragma once
// Sounds through SDL_mixer. Effects are chunks played on free mixing
// channels; music is streamed, one piece at a time, and a new piece replaces
// the one playing. The mixer must already be open (the app's audio device
// opens it): `open` fails when it is not, and the caller then falls back to
// `SilentAudio`, so a machine without sound stays a working, silent game.
// Main thread only; the mixer stays open while the output and its players
// live.

#include <memory>

#include "platform/core/Result.h"
#include "platform/media/audio/AudioOutput.h"

namespace platform::media {

class SdlMixerAudio final : public AudioOutput {
  public:
    static Result<std::unique_ptr<SdlMixerAudio>> open();
    ~SdlMixerAudio() override;

    std::unique_ptr<AudioPlayer> createPlayer(Voice voice) override;

    struct Shared;

  private:
    struct Key {};

  public:
    explicit SdlMixerAudio(Key);

  private:
    std::shared_ptr<Shared> shared_;
};

// An output that always works: SDL_mixer when the mixer is open, otherwise
// silence (the reason is logged).
std::unique_ptr<AudioOutput> openAudioOutput();

}  // namespace platform::media
