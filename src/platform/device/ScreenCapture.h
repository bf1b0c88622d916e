#pragma once
// Saving what the screen shows as a PNG file: the next frame drawn after
// the call is written to `file` and `done` gets the outcome. The app's front
// end implements it; tests write a small picture of their own. Main thread
// only.

#include <filesystem>
#include <functional>

#include "platform/core/Result.h"

namespace platform::device {

class ScreenCapture {
  public:
    using Done = std::function<void(const Status&)>;
    virtual ~ScreenCapture() = default;
    virtual void capture(const std::filesystem::path& file, Done done) = 0;
};

}  // namespace platform::device
