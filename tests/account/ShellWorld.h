/*
 * Builds a whole shell without a screen or sound device, so that tests can drive it frame by frame
 * and read back what it did. `ShellWorld` owns the services and hands them to the `Shell` by
 * `Shell::Services`; time moves when a test calls `frames` or `advance`. Sounds and vibrations end
 * up in recorders that tests inspect. The members depend on each other in the order they are
 * declared, so that order must be kept.
 */
#pragma once
// A headless shell for the tests: fake clock, stage, tweens, scenes, an
// in-memory preference store, the fixture catalogue behind a content
// controller, and an audio output that records what its players play.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/Shell.h"
#include "device/RemoteContentController.h"
#include "platform/anim/TweenEngine.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/media/audio/AudioOutput.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Stage.h"
#include "session/LocalStore.h"

namespace LudoGame::test {

// Every player records "play <file stem>", "loop <file stem>" and "stop
// <file stem>" into one shared list.
class RecordingAudio final : public platform::media::AudioOutput {
  public:
    std::vector<std::string> events;
    // Counts each `setClip`, the same file included; `take` does not reset it.
    int clipsSet = 0;

    std::unique_ptr<platform::media::AudioPlayer> createPlayer(platform::media::Voice) override {
        return std::make_unique<Player>(*this);
    }
    // The events since the last call.
    std::vector<std::string> take() { return std::exchange(events, {}); }

  private:
    // Keeps a reference to the recorder, so the `RecordingAudio` must outlive its players.
    class Player final : public platform::media::AudioPlayer {
      public:
        explicit Player(RecordingAudio& out) : out_(out) {}
        platform::Status setClip(const std::filesystem::path& file) override {
            ++out_.clipsSet;
            // The stem drops folder and extension: "sounds/click.wav" is recorded as "click".
            clip_ = file.stem().string();
            return platform::success();
        }
        bool hasClip() const override { return !clip_.empty(); }
        void play(platform::media::Playback playback) override {
            // A player without a clip records nothing, so an event always carries a clip's name.
            if (clip_.empty()) return;
            looping_ = playback == platform::media::Playback::Loop;
            out_.events.push_back((looping_ ? "loop " : "play ") + clip_);
        }
        void stop() override {
            // Only a loop leaves a "stop" event; stopping a one-shot sound or an idle player is
            // silent in the list.
            if (looping_) out_.events.push_back("stop " + clip_);
            looping_ = false;
        }
        // True for a loop until it is stopped or replaced; a one-shot sound never reads as
        // playing.
        bool playing() const override { return looping_; }

      private:
        RecordingAudio& out_;
        std::string clip_;
        bool looping_ = false;
    };
};

class CountingVibrator final : public platform::media::Vibrator {
  public:
    int count = 0;
    void vibrate() override { ++count; }
};

struct ShellWorld {
    // Members are built from top to bottom and destroyed in reverse: the loop takes the clock, the
    // stage takes the loop, and the store takes the preferences and credentials above it.
    platform::FakeClock clock;
    platform::FrameLoop loop{clock};
    platform::ui::Stage stage{loop};
    platform::anim::TweenEngine tweens{loop, stage};
    platform::scene::SceneManager scenes{loop, stage};
    std::unique_ptr<platform::Preferences> preferences = platform::Preferences::inMemory();
    platform::MemoryCredentialStore credentials;
    LocalStore store{*preferences, credentials};
    platform::content::BuiltInCatalogue catalogue =
        platform::content::BuiltInCatalogue::open(std::filesystem::path(LUDO_FIXTURES) / "shell" /
                                                  "content")
            .value();
    RemoteContentController content{RemoteContentController::Services{loop, catalogue}};
    RecordingAudio audio;
    CountingVibrator vibrator;
    // Optional so that the constructor body can build it after all services exist and the
    // destructor can end it first.
    std::optional<Shell> shell;

    explicit ShellWorld(StartUpServices startUp = {}) {
        shell.emplace(Shell::Services{stage, scenes, store, audio, vibrator, startUp});
        const platform::Status built = shell->build();
        // `EXPECT` rather than `ASSERT`, because a fatal assertion returns from its function,
        // which a constructor does not allow.
        EXPECT_TRUE(built.ok()) << built.error();
    }
    ~ShellWorld() {
        // The shell goes while the services it was given are still alive. The log is process-wide,
        // so it is switched off and loses its sink before the next test.
        shell.reset();
        platform::Log::setEnabled(false);
        platform::Log::setSink({});
    }
    ShellWorld(const ShellWorld&) = delete;
    ShellWorld& operator=(const ShellWorld&) = delete;

    // `frames` steps a number of frames, `advance` a span of time in seconds; neither waits for
    // real time to pass.
    void frames(int n = 1) { loop.advanceFrames(n); }
    void advance(double seconds) { loop.advance(platform::Seconds(seconds)); }
};

}  // namespace LudoGame::test
