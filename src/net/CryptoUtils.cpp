/*
 * Turns text into encrypted Base64 and back, with Decrypt() undoing the two layers of Encrypt() in
 * reverse order; the first layer that fails ends the call with its error.
 */
#include "net/CryptoUtils.h"

#include <algorithm>

#include "platform/codec/Aes128Cbc.h"
#include "platform/codec/Base64.h"

namespace VNT {

namespace codec = platform::codec;

CryptoUtils::CryptoUtils(std::string_view keyText) {
    // The smaller size keeps the copy inside key_: of a 20-byte text the last 4 bytes are ignored.
    const std::size_t n = std::min(keyText.size(), key_.size());
    std::copy_n(keyText.begin(), n, key_.begin());
}

platform::Result<std::string> CryptoUtils::Encrypt(std::string_view text) const {
    auto sealed = codec::aes128CbcEncrypt(codec::bytesOf(text), key_, key_);
    if (!sealed.ok()) return platform::Error{sealed.error()};
    return codec::base64Encode(sealed.value());
}

platform::Result<std::string> CryptoUtils::Decrypt(std::string_view text) const {
    auto sealed = codec::base64Decode(text);
    if (!sealed.ok()) return platform::Error{sealed.error()};
    auto plain = codec::aes128CbcDecrypt(sealed.value(), key_, key_);
    if (!plain.ok()) return platform::Error{plain.error()};
    return codec::textOf(plain.value());
}

}  // namespace VNT
