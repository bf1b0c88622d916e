/*
 * Passes bytes from writers to one connection through a queue and a one-shot wake callback, both
 * under the mutex. Finishing keeps the queued bytes for `take`; cutting or detaching discards
 * them.
 */
#include "server/web/ReplyStream.h"

namespace server::web {

// The caller holds the mutex, and so the callback runs under it: calling back into this stream
// from there would deadlock.
void ReplyStream::wakeLocked() {
    if (auto wake = std::move(wake_)) {
        wake_ = nullptr;
        wake();
    }
}

bool ReplyStream::write(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (detached_ || finished_) return false;
    if (queued_.size() + bytes.size() > kMaxQueuedBytes) {
        // Cut: the connection closes at its next look, without the rest.
        detached_ = true;
        queued_.clear();
        wakeLocked();
        return false;
    }
    queued_.append(bytes);
    wakeLocked();
    return true;
}

void ReplyStream::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    wakeLocked();
}

bool ReplyStream::gone() const {
    std::lock_guard lock(mutex_);
    return detached_;
}

std::string ReplyStream::take(std::function<void()> wake, bool& finished) {
    std::lock_guard lock(mutex_);
    finished = finished_ || detached_;
    std::string out;
    if (detached_) return out;
    out.swap(queued_);
    // Kept only when the call returns nothing and more may come; otherwise the connection has to
    // call `take` again.
    if (out.empty() && !finished) wake_ = std::move(wake);
    return out;
}

void ReplyStream::detach() {
    std::lock_guard lock(mutex_);
    detached_ = true;
    queued_.clear();
    wake_ = nullptr;
}

}  // namespace server::web
