#pragma once
// Runs a fake-clock frame loop against real sockets until a condition
// holds, with a watchdog: between frames it waits for the HTTP client's
// sockets (never sleeps); false when the watchdog ran out first.

#include <chrono>
#include <functional>

#include "platform/core/FrameLoop.h"
#include "platform/io/HttpClient.h"

namespace testpeer {

inline bool runUntil(platform::FrameLoop& loop, platform::io::HttpClient& client,
                     const std::function<bool()>& done,
                     std::chrono::seconds watchdog = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + watchdog;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        loop.advanceFrames(1);
        client.waitForActivity(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testpeer
