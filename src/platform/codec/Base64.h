#pragma once
// Base64 with the standard alphabet and padding, no line breaks, and the
// URL-safe form of RFC 4648 section 5 without padding that signed tokens
// (JWS, JWK) use. Decoding refuses anything that is not canonical in its
// form (wrong length, characters outside the alphabet, misplaced padding,
// stray bits in the last character). Thread-safe.

#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

std::string base64Encode(ByteView data);
Result<Bytes> base64Decode(std::string_view text);

// "-" and "_" for "+" and "/", and no "=" padding.
std::string base64UrlEncode(ByteView data);
Result<Bytes> base64UrlDecode(std::string_view text);

}  // namespace platform::codec
