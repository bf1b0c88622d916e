#include "platform/codec/Hash.h"

#include <algorithm>
#include <climits>

#include <openssl/evp.h>

#include "platform/codec/Hex.h"

namespace platform::codec {

std::array<std::uint8_t, 32> sha256(ByteView data) {
    // Fetched once: EVP_sha256() looks the digest up in the provider store,
    // under a lock, on every call, which costs more than hashing a request.
    static const EVP_MD* const digestType = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        return fetched ? fetched : EVP_sha256();
    }();
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    // Cannot fail for an in-memory buffer with a built-in digest.
    EVP_Digest(data.data(), data.size(), digest.data(), &length, digestType, nullptr);
    return digest;
}

std::string sha256Hex(std::string_view text) {
    return bytesToHex(sha256(bytesOf(text)));
}

Bytes pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length) {
    if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX) return {};
    Bytes out(length);
    if (length == 0) return out;
    const int ok =
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), std::max(iterations, 1), EVP_sha1(),
                          static_cast<int>(length), out.data());
    if (ok != 1) out.clear();
    return out;
}

}  // namespace platform::codec
