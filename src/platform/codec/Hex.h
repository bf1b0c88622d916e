#pragma once
// Hexadecimal texts, and percent-encoding (RFC 3986). Thread-safe.

#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

std::string bytesToHex(ByteView data);  // lower case
// Upper or lower case, even length, nothing else.
Result<Bytes> hexToBytes(std::string_view text);
// Every byte but the unreserved ones (letters, digits, "-._~") as "%XX".
std::string percentEncoded(std::string_view text);

}  // namespace platform::codec
