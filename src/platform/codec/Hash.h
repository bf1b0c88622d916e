#pragma once
// SHA-256, HMAC-SHA256 and PBKDF2-HMAC-SHA1 (OpenSSL EVP). The free
// functions are thread-safe; one `HmacSha256` object belongs to one thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"

namespace platform::codec {

std::array<std::uint8_t, 32> sha256(ByteView data);
// Lower-case hex of the SHA-256 of `text`'s bytes.
std::string sha256Hex(std::string_view text);
using Digest256 = std::array<std::uint8_t, 32>;

// HMAC-SHA256 (RFC 2104) of `data` under `key`.
Digest256 hmacSha256(ByteView key, ByteView data);

// HMAC-SHA256 under one key and a fixed start of the message, for many
// messages that differ only in their end: the key's pads and the fixed
// start are hashed once, each `mac` only hashes its own end.
class HmacSha256 {
  public:
    HmacSha256(ByteView key, ByteView messageStart);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;
    HmacSha256(HmacSha256&&) noexcept;
    HmacSha256& operator=(HmacSha256&&) noexcept;

    // The HMAC of the fixed start followed by `messageEnd`.
    Digest256 mac(ByteView messageEnd) const;

  private:
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
};

// `length` bytes derived from `password` (its UTF-8 bytes) and `salt`.
// Fewer than 1 iteration counts as 1. Empty only if OpenSSL fails.
Bytes pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length);

}  // namespace platform::codec
