#pragma once
// The only way work done on another thread reaches the main thread.
//
// Any thread may `post` a function; the frame loop calls `drain` once per
// frame on the main thread and runs what was posted before the drain began, in
// posting order. Work posted while draining runs on the next frame. An empty
// drain takes no lock and allocates nothing.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class MainQueue {
  public:
    using Work = std::function<void()>;

    // Thread-safe.
    void post(Work work);
    // Main thread only. Returns how many items ran.
    std::size_t drain();
    // Thread-safe; a snapshot.
    bool empty() const { return !hasWork_.load(std::memory_order_acquire); }

  private:
    mutable std::mutex mutex_;
    std::vector<Work> pending_;
    std::vector<Work> running_;
    std::atomic<bool> hasWork_{false};
};

}  // namespace platform
