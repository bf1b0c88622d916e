#pragma once
// Texts from clients: trimmed of surrounding white space, cut to a byte
// limit without splitting a UTF-8 sequence, so that stored names and
// relayed messages stay valid UTF-8, and their characters counted.
// Thread-safe.

#include <string>
#include <string_view>

namespace server {

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// character boundary.
std::string utf8Prefix(std::string_view text, std::size_t maxBytes);
// The number of characters (code points) of UTF-8 `text`: every byte that
// does not continue a sequence.
std::size_t utf8Length(std::string_view text);

// `text` without leading and trailing spaces, tabs and line breaks.
std::string trimmed(std::string_view text);

}  // namespace server
