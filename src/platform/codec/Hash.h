#pragma once
// SHA-256 and PBKDF2-HMAC-SHA1 (OpenSSL EVP). Thread-safe.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"

namespace platform::codec {

std::array<std::uint8_t, 32> sha256(ByteView data);
// Lower-case hex of the SHA-256 of `text`'s bytes.
std::string sha256Hex(std::string_view text);
// `length` bytes derived from `password` (its UTF-8 bytes) and `salt`.
// Fewer than 1 iteration counts as 1. Empty only if OpenSSL fails.
Bytes pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length);

}  // namespace platform::codec
