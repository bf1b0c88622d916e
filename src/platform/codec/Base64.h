#pragma once
// Base64 with the standard alphabet and padding, no line breaks.
// Decoding refuses anything that is not canonical Base64 (wrong length,
// characters outside the alphabet, misplaced padding). Thread-safe.

#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

std::string base64Encode(ByteView data);
Result<Bytes> base64Decode(std::string_view text);

}  // namespace platform::codec
