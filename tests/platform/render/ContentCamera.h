#pragma once
// A StageCamera over the built-in content catalogue of the build
// (LUDO_CONTENT_DIR), saving into the test's screenshots/ folder
// (LUDO_TEST_OUTPUT): what the tests that leave pictures of screens share.
// A catalogue that does not open fails the test, and nothing is saved then.
// Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/BuiltInCatalogue.h"
#include "platform/render/StageCamera.h"

namespace rendertest {

class ContentCamera {
  public:
    explicit ContentCamera(Film film = {}) {
        auto opened = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        EXPECT_TRUE(opened) << opened.error();
        if (!opened) return;
        catalogue_.emplace(std::move(opened).value());
        camera_.emplace(*catalogue_, std::filesystem::path(LUDO_TEST_OUTPUT) / "screenshots", film);
    }

    void save(platform::ui::Stage& stage, const platform::Time& time, const std::string& name) {
        if (camera_) camera_->save(stage, time, name);
    }
    // As StageCamera's: the app's web pictures, and its texts measured with
    // the camera's fonts.
    void showDownloadsFrom(const std::vector<std::filesystem::path>& folders) {
        if (camera_) camera_->showDownloadsFrom(folders);
    }
    void measureTextsOf(platform::ui::Stage& stage) {
        if (camera_) camera_->measureTextsOf(stage);
    }

  private:
    std::optional<platform::content::BuiltInCatalogue> catalogue_;
    std::optional<StageCamera> camera_;
};

}  // namespace rendertest
