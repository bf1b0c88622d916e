/*
 * Stands in for real sound: a player checks that the clip's file exists, keeps just its name, and
 * counts as playing only while a loop is on. With recording on, the players append to one list
 * shared with the output; otherwise they hold null and record nothing.
 */
#include "platform/media/audio/SilentAudio.h"

#include <system_error>

namespace platform::media {

namespace {

class SilentPlayer final : public AudioPlayer {
  public:
    explicit SilentPlayer(std::shared_ptr<std::vector<std::string>> played)
        : played_(std::move(played)) {}

    Status setClip(const std::filesystem::path& file) override {
        std::error_code error;
        // The `error_code` form reports a failed lookup as false instead of throwing, and the
        // earlier clip stays.
        if (!std::filesystem::is_regular_file(file, error)) {
            return Error{"no sound file " + file.string()};
        }
        clip_ = file.filename().string();
        return success();
    }
    bool hasClip() const override { return !clip_.empty(); }
    // A silent clip ends at once unless it loops.
    void play(Playback playback) override {
        if (clip_.empty()) return;
        // Playing once after a loop also ends the loop.
        looping_ = playback == Playback::Loop;
        if (played_) played_->push_back(clip_);
    }
    void stop() override { looping_ = false; }
    bool playing() const override { return looping_; }

  private:
    std::shared_ptr<std::vector<std::string>> played_;
    std::string clip_;
    bool looping_ = false;
};

}  // namespace

SilentAudio::SilentAudio(Recording recording)
    : recording_(recording), played_(std::make_shared<std::vector<std::string>>()) {}

std::unique_ptr<AudioPlayer> SilentAudio::createPlayer(Voice) {
    return std::make_unique<SilentPlayer>(recording_ == Recording::On ? played_ : nullptr);
}

}  // namespace platform::media
