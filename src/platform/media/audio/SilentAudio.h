#pragma once
// The output of a game without sound: players accept clips whose files
// exist and remember whether they were asked to loop, but make no sound.
// Main thread only.

#include "platform/media/audio/AudioOutput.h"

namespace platform::media {

class SilentAudio final : public AudioOutput {
  public:
    std::unique_ptr<AudioPlayer> createPlayer(Voice voice) override;
};

}  // namespace platform::media
