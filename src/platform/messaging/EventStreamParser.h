#pragma once
// Reads the `text/event-stream` format (Server-Sent Events) as its bytes
// arrive, in pieces cut anywhere: lines end with LF, CR LF or CR; a line
// starting with ':' is a comment; "field: value" sets `event`, `data`
// (several lines joined by LF), `id` or `retry` (digits only); a blank line
// ends an event, which is handed on when it has data. An id counts once
// its event has ended, and stays for later events, as the format's resume
// rule needs. A line
// longer than `kMaxLineBytes` is a broken stream: everything from it to the
// next line break is dropped. Not thread-safe.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::messaging {

struct StreamEvent {
    std::string type = "message";
    std::string data;
    std::string lastEventId;  // the id in force when it was dispatched
};

class EventStreamParser {
  public:
    static constexpr std::size_t kMaxLineBytes = 256 * 1024;

    using OnEvent = std::function<void(const StreamEvent&)>;
    explicit EventStreamParser(OnEvent onEvent) : onEvent_(std::move(onEvent)) {}

    void feed(std::string_view bytes);
    const std::string& lastEventId() const { return lastEventId_; }
    // The reconnection time the stream asked for, if it did.
    std::optional<std::chrono::milliseconds> retry() const { return retry_; }
    // Forgets a half-read event and line (a new connection), an id read in
    // it included; the last id and the retry time stay.
    void restart();

  private:
    void line(std::string_view text);
    void dispatch();

    OnEvent onEvent_;
    std::string line_;
    bool skipLine_ = false;  // the current line was too long
    bool afterCr_ = false;   // an LF right after a CR ends nothing
    bool bomChecked_ = false;
    std::string type_;
    std::string data_;
    bool hasData_ = false;
    std::string idBuffer_;     // the id of the event being read
    std::string lastEventId_;  // the id of the last event that ended
    std::optional<std::chrono::milliseconds> retry_;
};

}  // namespace platform::messaging
