#include "platform/media/audio/SilentAudio.h"

#include <system_error>

namespace platform::media {

namespace {

class SilentPlayer final : public AudioPlayer {
  public:
    Status setClip(const std::filesystem::path& file) override {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            return Error{"no sound file " + file.string()};
        }
        clip_ = true;
        return success();
    }
    bool hasClip() const override { return clip_; }
    // A silent clip ends at once unless it loops.
    void play(Playback playback) override { looping_ = clip_ && playback == Playback::Loop; }
    void stop() override { looping_ = false; }
    bool playing() const override { return looping_; }

  private:
    bool clip_ = false;
    bool looping_ = false;
};

}  // namespace

std::unique_ptr<AudioPlayer> SilentAudio::createPlayer(Voice) {
    return std::make_unique<SilentPlayer>();
}

}  // namespace platform::media
