#pragma once
// The real app runtime, headless, for the app's own tests: a fake clock of
// 1/30 s per frame, a fresh data folder, the built-in content, a silent
// audio output that records what it was asked to play, and device services
// that record what they were given. By default the backend addresses lead
// nowhere (a closed loopback port), so web and game requests fail fast.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/AppRuntime.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/FakeDevices.h"
#include "platform/device/Reachability.h"
#include "platform/media/audio/SilentAudio.h"
#include "platform/media/audio/Vibrator.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Node.h"
#include "platform/ui/PlayerInput.h"
#include "platform/ui/Stage.h"

namespace app::test {

inline Settings unreachableBackend() {
    Settings s;
    s.embeddedBackend = false;
    s.apiBaseUrl = s.apiBaseUrlLocal = "https://127.0.0.1:9/";
    s.host = s.hostLocal = "127.0.0.1";
    s.tcpPort = 9;
    return s;
}

class AppWorld {
  public:
    explicit AppWorld(const Settings& settings = unreachableBackend(),
                      std::string folderName = "ludo-app-world")
        : folder_(std::filesystem::temp_directory_path() /
                  (folderName + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        auto opened = platform::DataFolder::open(folder_);
        EXPECT_TRUE(opened) << opened.error();
        data_.emplace(std::move(opened).value());
        runtime.emplace(AppRuntime::Services{loop,
                                             *data_,
                                             audio,
                                             vibrator,
                                             reachability,
                                             LUDO_CONTENT_DIR,
                                             {devices.links, devices.clipboard, devices.capture,
                                              devices.webViews}},
                        settings);
        for (const std::string& problem : runtime->problems()) ADD_FAILURE() << problem;
    }
    ~AppWorld() {
        runtime.reset();
        std::filesystem::remove_all(folder_);
    }
    AppWorld(const AppWorld&) = delete;
    AppWorld& operator=(const AppWorld&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    platform::ui::Stage& stage() { return runtime->stage(); }
    void advance(double seconds) { loop.advance(platform::Seconds(seconds)); }

    platform::ui::Node* shown(std::string_view name) {
        return uitest::shownNode(stage().root(), name);
    }
    bool click(platform::ui::Node* node) { return uitest::clickCentre(stage(), node); }
    bool click(std::string_view name) { return click(shown(name)); }

    platform::FakeClock clock{platform::Seconds(1.0 / 30)};
    platform::FrameLoop loop{clock};
    platform::media::SilentAudio audio{platform::media::Recording::On};
    platform::media::NoVibrator vibrator;
    platform::device::FakeReachability reachability;
    platform::device::test::FakeDevices devices;
    std::optional<AppRuntime> runtime;

  private:
    std::filesystem::path folder_;
    std::optional<platform::DataFolder> data_;
};

}  // namespace app::test
