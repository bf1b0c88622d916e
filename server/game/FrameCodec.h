#pragma once
// The game server's side of the frame codec: a 4-byte big-endian length
// before each payload; the payload text optionally gzip-compressed then
// Base64'd, optionally AES-128-CBC encrypted then Base64'd (in that order on
// send, reversed on receive). The AES key and IV are both the first 16 UTF-8
// bytes of the key text, zero-filled when shorter. Thread-safe (immutable).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace server::game {

struct CodecSettings {
    bool gzip = false;
    bool encrypt = false;
    std::string key;
};

class FrameCodec {
  public:
    // Announced lengths above this drop the connection whatever the settings.
    static constexpr std::uint32_t kHardLimit = 16u * 1024u * 1024u;

    explicit FrameCodec(CodecSettings settings);

    // The payload for an envelope text.
    std::string encode(std::string_view text) const;
    // The envelope text of a payload, or why it cannot be read (also a gzip
    // layer that would unpack to more than `maxText` bytes).
    platform::Result<std::string> decode(std::string_view payload,
                                         std::size_t maxText = kHardLimit) const;

    // Header and payload in one buffer, ready to write.
    static std::string frame(std::string_view payload);
    static std::int64_t readLength(const std::uint8_t* header);
    static std::array<std::uint8_t, 16> keyBytes(std::string_view key);

  private:
    CodecSettings settings_;
    std::array<std::uint8_t, 16> key_;
};

}  // namespace server::game
