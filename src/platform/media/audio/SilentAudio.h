#pragma once
// The output of a game without sound: players accept clips whose files
// exist and remember whether they were asked to loop, but make no sound.
// With recording on, the output keeps the file name of every clip it was
// asked to play, in order, so that a test (or a muted run) can tell what a
// player would have heard. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/media/audio/AudioOutput.h"

namespace platform::media {

enum class Recording { Off, On };

class SilentAudio final : public AudioOutput {
  public:
    explicit SilentAudio(Recording recording = Recording::Off);

    std::unique_ptr<AudioPlayer> createPlayer(Voice voice) override;
    // The clips asked to play ("pinMove.ogg", …); empty without recording.
    const std::vector<std::string>& played() const { return *played_; }
    void clearPlayed() { played_->clear(); }

  private:
    Recording recording_;
    std::shared_ptr<std::vector<std::string>> played_;
};

}  // namespace platform::media
