#pragma once
// Texts from clients: trimmed of surrounding white space, and cut to a byte
// limit without splitting a UTF-8 sequence, so that stored names and
// relayed messages stay valid UTF-8. Thread-safe.

#include <string>
#include <string_view>

namespace server {

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// character boundary.
std::string utf8Prefix(std::string_view text, std::size_t maxBytes);

// `text` without leading and trailing spaces, tabs and line breaks.
std::string trimmed(std::string_view text);

}  // namespace server
