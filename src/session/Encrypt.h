#pragma once
// The local cipher and hash functions of the app: SHA-256 texts and the
// AES-128-CBC (PKCS#7) cipher that protects cache entries in the
// preferences store.
//
// The cipher's password, salt, initialisation vector and PBKDF2 iteration
// count are settings (`CacheCipherSettings`); the defaults are the values
// every installation has used, so entries written with them keep reading
// back. The key is derived from the settings again for every encryption and
// decryption. Not a protection against someone who holds the settings.
// Thread-safe (no mutable state).

#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace LudoGame {

struct CacheCipherSettings {
    std::string Encryptionkey = "5d1c0w2b43ab6150";       // the password
    std::string salt = "lantern456pocketdef";             // used as its UTF-8 bytes
    std::string iv = "3b9f17d2a05c6e813b9f17d2a05c6e81";  // 16 bytes as 32 hex digits
    int iterations = 1000;
};

class Encrypt {
  public:
    explicit Encrypt(CacheCipherSettings settings = {});

    // SHA-256 of the text's bytes as 64 lower-case hex digits.
    static std::string sha256_hash(std::string_view text);
    // Each pair of hex digits becomes one byte; an error for an odd length
    // or a character that is not a hex digit.
    static platform::Result<platform::codec::Bytes> HexStringToByteArray(std::string_view text);

    // 16 bytes: PBKDF2-HMAC-SHA1 of `password` with the salt and iteration
    // count of the settings.
    platform::codec::Bytes GenerateKey(std::string_view password) const;

    // Base64 of the AES encryption of the text's bytes.
    platform::Result<std::string> ToEncryptCry(std::string_view text) const;
    // Base64-decode, decrypt; an error for text that is not Base64 or does
    // not decrypt with this key (bad padding).
    platform::Result<std::string> ToDecryptCry(std::string_view text) const;

    const CacheCipherSettings& settings() const { return settings_; }

  private:
    struct Cipher {
        platform::codec::Bytes key;
        platform::codec::Bytes iv;
    };
    platform::Result<Cipher> setUpCipher() const;

    CacheCipherSettings settings_;
};

}  // namespace LudoGame
