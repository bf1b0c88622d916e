/*
 * Checks a key in stages, first its length, then each character, then each segment between
 * slashes, and returns an error naming the first rule it breaks.
 */
#include "platform/content/ContentKey.h"

#include <string>

namespace platform::content {

namespace {

Error refused(std::string_view key, std::string_view why) {
    std::string shown;
    // Quotes at most 80 characters and shows those below 0x20 as '?', so a line break in a key
    // cannot split the message.
    for (char c : key.substr(0, 80)) shown += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return Error{"content key refused (" + std::string(why) + "): \"" + shown + "\""};
}

}  // namespace

Status checkKey(std::string_view key) {
    if (key.empty()) return refused(key, "empty");
    if (key.size() > kMaxKeyLength) return refused(key, "too long");
    for (char c : key) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return refused(key, "control character");
        if (c == '\\') return refused(key, "backslash");
        if (c == ':') return refused(key, "colon");
    }
    if (key.front() == '/') return refused(key, "absolute path");
    std::size_t start = 0;
    // `<=` gives a trailing slash its own pass: for "a/" the start reaches 2, the size, and the
    // empty segment there is refused.
    while (start <= key.size()) {
        std::size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        std::string_view segment = key.substr(start, end - start);
        if (segment.empty()) return refused(key, "empty segment");
        if (segment == "." || segment == "..") return refused(key, "dot segment");
        start = end + 1;
    }
    return success();
}

}  // namespace platform::content
