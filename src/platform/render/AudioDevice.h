#pragma once
// The sound output: SDL's audio and SDL_mixer opened for the app's sounds.
//
// Opening can fail (no sound card, a headless machine, a busy device); the
// app then stays silent and works as before: `available()` is false and
// whoever plays sounds skips them. `Dummy` opens the mixer on SDL's dummy
// driver (headless runs: everything plays, nothing is heard); `Silent` opens
// nothing. Not the sound manager: it plays nothing itself. Main thread only;
// one per process.

#include <string>

namespace platform::render {

enum class AudioMode { Open, Dummy, Silent };

class AudioDevice {
  public:
    explicit AudioDevice(AudioMode mode = AudioMode::Open);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool available() const { return mixer_; }
    // Why there is no sound ("" when there is).
    const std::string& problem() const { return problem_; }

  private:
    bool subsystem_ = false;
    bool mixer_ = false;
    std::string problem_;
};

}  // namespace platform::render
