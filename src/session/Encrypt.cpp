/*
 * Hashes text and turns text into Base64 of AES ciphertext and back. Both directions start in
 * setUpCipher, which checks the settings and derives the key, so a bad setting returns an error
 * before the text is looked at. Each later failure is passed on unchanged as the result of the
 * whole call.
 */
#include "session/Encrypt.h"

#include "platform/codec/Aes128Cbc.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hash.h"
#include "platform/codec/Hex.h"

namespace LudoGame {

namespace codec = platform::codec;

namespace {

constexpr std::size_t kKeyLength = 16;

}  // namespace

Encrypt::Encrypt(CacheCipherSettings settings) : settings_(std::move(settings)) {}

std::string Encrypt::sha256_hash(std::string_view text) {
    return codec::sha256Hex(text);
}

platform::Result<codec::Bytes> Encrypt::HexStringToByteArray(std::string_view text) {
    return codec::hexToBytes(text);
}

codec::Bytes Encrypt::GenerateKey(std::string_view password) const {
    return codec::pbkdf2HmacSha1(password, codec::bytesOf(settings_.salt), settings_.iterations,
                                 kKeyLength);
}

platform::Result<Encrypt::Cipher> Encrypt::setUpCipher() const {
    auto iv = HexStringToByteArray(settings_.iv);
    // Parsing alone is not enough: 30 hex digits parse into 15 bytes, and the cipher needs exactly
    // one 16-byte block.
    if (!iv || iv->size() != 16) {
        return platform::Error{"the cache cipher's initialisation vector is not 32 hex digits"};
    }
    if (settings_.iterations < 1) {
        return platform::Error{"the cache cipher's iteration count must be at least 1"};
    }
    // The same settings give the same key and vector on each call, which is what lets ToDecryptCry
    // read text that ToEncryptCry wrote in an earlier run.
    return Cipher{GenerateKey(settings_.Encryptionkey), std::move(iv).value()};
}

platform::Result<std::string> Encrypt::ToEncryptCry(std::string_view text) const {
    auto cipher = setUpCipher();
    if (!cipher) return platform::Error{cipher.error()};
    auto encrypted = codec::aes128CbcEncrypt(codec::bytesOf(text), cipher->key, cipher->iv);
    if (!encrypted) return platform::Error{encrypted.error()};
    return codec::base64Encode(*encrypted);
}

platform::Result<std::string> Encrypt::ToDecryptCry(std::string_view text) const {
    auto cipher = setUpCipher();
    if (!cipher) return platform::Error{cipher.error()};
    auto bytes = codec::base64Decode(text);
    if (!bytes) return platform::Error{bytes.error()};
    auto plain = codec::aes128CbcDecrypt(*bytes, cipher->key, cipher->iv);
    if (!plain) return platform::Error{plain.error()};
    // Kept as UTF-8 bytes; the JSON reader refuses text that is not UTF-8.
    return codec::textOf(*plain);
}

}  // namespace LudoGame
