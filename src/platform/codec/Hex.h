#pragma once
// Hexadecimal texts. Thread-safe.

#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

std::string bytesToHex(ByteView data);  // lower case
// Upper or lower case, even length, nothing else.
Result<Bytes> hexToBytes(std::string_view text);

}  // namespace platform::codec
