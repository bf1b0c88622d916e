#pragma once
// The backend's check of an e-mail address: one "@" with text on both
// sides, no spaces or line breaks, 3 to 100 bytes. Deliberately loose (the
// app has its own stricter rule); it keeps junk out of the database.
// Thread-safe.

#include <string_view>

namespace server {

inline bool plausibleEmail(std::string_view email) {
    const auto at = email.find('@');
    return email.size() >= 3 && email.size() <= 100 && at != std::string_view::npos && at > 0 &&
           at + 1 < email.size() && email.find('@', at + 1) == std::string_view::npos &&
           email.find_first_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace server
