/*
 * Hands functions to the draining thread through two vectors: post fills pending_ under the mutex,
 * and drain swaps it into running_ and calls the items unlocked, so an item may itself post.
 */
#include "platform/core/MainQueue.h"

namespace platform {

void MainQueue::post(Work work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    hasWork_.store(true, std::memory_order_release);
}

std::size_t MainQueue::drain() {
    if (!hasWork_.load(std::memory_order_acquire)) return 0;
    {
        std::lock_guard lock(mutex_);
        running_.swap(pending_);
        hasWork_.store(false, std::memory_order_release);
    }
    const std::size_t n = running_.size();
    for (auto& work : running_) {
        if (work) work();
    }
    running_.clear();  // keeps capacity: the next frames reuse it
    return n;
}

}  // namespace platform
