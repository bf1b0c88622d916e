#pragma once
// The body of a reply that is written as it comes (an event stream): any
// thread queues bytes, the connection's I/O thread writes them out, and
// either side may end it. The connection closes once a finished stream's
// bytes are out; a stream whose connection has gone refuses more bytes, so
// the writer can forget it. A reader that falls far behind (more than
// `kMaxQueuedBytes` waiting) loses its connection instead of holding the
// server's memory; a client of the event stream format reconnects and asks
// for what it missed. Thread-safe.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace server::web {

class ReplyStream {
  public:
    static constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;

    // The reply's content type ("text/event-stream").
    explicit ReplyStream(std::string contentType) : contentType_(std::move(contentType)) {}

    // Queues bytes for the connection; false once it has gone (or was cut
    // for falling behind).
    bool write(std::string_view bytes);
    // The connection closes after what is queued.
    void finish();
    bool gone() const;

    const std::string& contentType() const { return contentType_; }

    // The connection's side. What is queued, taken; when nothing is, `wake`
    // is kept and called once (from the writing thread) as soon as there is
    // something, or the stream finishes or is cut. `finished` tells that
    // no more will come after what is returned.
    std::string take(std::function<void()> wake, bool& finished);
    // The connection has gone: later writes are refused.
    void detach();

  private:
    void wakeLocked();

    const std::string contentType_;
    mutable std::mutex mutex_;
    std::string queued_;
    std::function<void()> wake_;
    bool finished_ = false;
    bool detached_ = false;
};

}  // namespace server::web
