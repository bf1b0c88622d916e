#pragma once
// The cipher layer of the game-server text codec: AES-128-CBC with PKCS#7
// padding wrapped in Base64.
//
// The key comes from a key text: its first 16 UTF-8 bytes, zero-filled on the
// right when shorter (an empty text gives 16 zero bytes). The same 16 bytes
// serve as key and initialisation vector, because that is what the game
// servers of this protocol expect; the key text itself is a deployment
// setting. Immutable after construction; thread-safe.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace VNT {

class CryptoUtils {
  public:
    explicit CryptoUtils(std::string_view keyText);

    // Base64 of the encryption of `text`'s bytes.
    platform::Result<std::string> Encrypt(std::string_view text) const;
    // Base64-decode, then decrypt. Fails on text that is not Base64, on a
    // wrong key and on broken padding.
    platform::Result<std::string> Decrypt(std::string_view text) const;

  private:
    std::array<std::uint8_t, 16> key_{};
};

}  // namespace VNT
