#pragma once
// Hexadecimal texts, and percent-encoding (RFC 3986). Thread-safe.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

std::string bytesToHex(ByteView data);  // lower case
// Upper or lower case, even length, nothing else.
Result<Bytes> hexToBytes(std::string_view text);
// Every byte but the unreserved ones (letters, digits, "-._~") as "%XX".
std::string percentEncoded(std::string_view text);
// "%XX" escapes decoded, and "+" as a space (form and query texts). An
// error when an escape is cut short or not hexadecimal.
Result<std::string> percentDecoded(std::string_view text);
// The pairs of a query or form text "k=v&k=v" ("k" alone: an empty
// value), both decoded, in order.
Result<std::vector<std::pair<std::string, std::string>>> queryPairsOf(std::string_view text);

}  // namespace platform::codec
