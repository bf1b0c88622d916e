/*
 * Turns pieces of bytes into events in three steps: `feed` gathers a line, `line` sorts its field
 * into the pending event, and `dispatch` closes the event at a blank line. Unfinished state stays
 * in members between calls, so a piece may end anywhere. The handler runs inside `feed`, before
 * the remaining bytes are read.
 */
#include "platform/messaging/EventStreamParser.h"

#include <algorithm>

namespace platform::messaging {

void EventStreamParser::restart() {
    line_.clear();
    skipLine_ = false;
    afterCr_ = false;
    bomChecked_ = false;
    type_.clear();
    data_.clear();
    hasData_ = false;
    idBuffer_ = lastEventId_;
}

void EventStreamParser::feed(std::string_view bytes) {
    for (const char c : bytes) {
        // The CR already ended the line; counting its LF too would look like a blank line and end
        // the event early.
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n') continue;
        }
        if (c == '\r' || c == '\n') {
            afterCr_ = c == '\r';
            if (!skipLine_) line(line_);
            line_.clear();
            skipLine_ = false;
            continue;
        }
        if (skipLine_) continue;
        // A line of exactly 262144 bytes still passes; one more byte drops it whole.
        if (line_.size() >= kMaxLineBytes) {
            skipLine_ = true;
            line_.clear();
            continue;
        }
        line_ += c;
    }
}

void EventStreamParser::line(std::string_view text) {
    if (!bomChecked_) {
        bomChecked_ = true;
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    }
    if (text.empty()) return dispatch();
    if (text.front() == ':') return;
    const auto colon = text.find(':');
    std::string_view field = text.substr(0, colon);
    std::string_view value;
    if (colon != std::string_view::npos) {
        // Only one space goes: "data:  x" keeps the second, and "data" without a colon has an
        // empty value.
        value = text.substr(colon + 1);
        if (value.starts_with(' ')) value.remove_prefix(1);
    }
    if (field == "event") {
        type_ = value;
    } else if (field == "data") {
        if (hasData_) data_ += '\n';
        data_ += value;
        hasData_ = true;
    } else if (field == "id") {
        if (value.find('\0') == std::string_view::npos) idBuffer_ = value;
    } else if (field == "retry") {
        // Nine digits give at most 999999999, which fits a 32-bit `long`, so `stol` cannot
        // overflow.
        if (!value.empty() && value.size() <= 9 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            retry_ = std::chrono::milliseconds(std::stol(std::string(value)));
    }
}

void EventStreamParser::dispatch() {
    // The id counts once its event has ended, so that a connection lost in
    // the middle of an event resumes before it.
    lastEventId_ = idBuffer_;
    // An event without data is not handed on, yet its id has already counted and its type is still
    // cleared.
    if (hasData_) {
        StreamEvent event;
        if (!type_.empty()) event.type = type_;
        event.data = std::move(data_);
        event.lastEventId = lastEventId_;
        onEvent_(event);
    }
    type_.clear();
    data_.clear();
    hasData_ = false;
}

}  // namespace platform::messaging
