#pragma once
// What the end-to-end tests that drive the whole app share: the built-in
// content for their screenshots, and frames of the app until a condition
// holds, waiting on the sockets in between, bounded in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/AppRuntime.h"
#include "platform/content/BuiltInCatalogue.h"
#include "platform/core/FrameLoop.h"

namespace e2e {

inline const platform::content::BuiltInCatalogue& catalogue() {
    static const platform::content::BuiltInCatalogue opened = [] {
        auto c = platform::content::BuiltInCatalogue::open(LUDO_CONTENT_DIR);
        EXPECT_TRUE(c) << c.error();
        return std::move(c).value();
    }();
    return opened;
}

// Frames of the app until `done` or `limit` of real time; each frame waits
// up to 1 ms for the sockets.
inline bool runApp(platform::FrameLoop& loop, app::AppRuntime& runtime,
                   const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        loop.advanceFrames(1);
        runtime.web().http().waitForActivity(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace e2e
