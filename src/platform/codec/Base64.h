#pragma once
// Base64 with the standard alphabet and padding, no line breaks, and its
// URL-safe form of RFC 4648 section 5 ('-' and '_', no padding) used by
// signed tokens (JWS). Decoding refuses anything that is not canonical
// (wrong length, characters outside the alphabet, misplaced padding, unused
// bits that are not zero). Thread-safe.

#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

std::string base64Encode(ByteView data);
Result<Bytes> base64Decode(std::string_view text);
std::string base64UrlEncode(ByteView data);
Result<Bytes> base64UrlDecode(std::string_view text);

}  // namespace platform::codec
