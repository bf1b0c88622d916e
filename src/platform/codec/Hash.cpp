/*
 * Computes SHA-256 digests, HMAC-SHA256 codes and PBKDF2-HMAC-SHA1 output through OpenSSL. The
 * HMAC class feeds two digest contexts once at construction and leaves them unfinished; each later
 * call copies them in turn into a third, scratch context and finishes there, so the prepared
 * states can serve again. The one-shot HMAC function runs through the same class with an empty
 * fixed start.
 */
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
        // The fetched digest is held by the static for the life of the process and so is not
        // freed. A null fetch falls back to the built-in digest.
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

struct HmacSha256::Contexts {
    EVP_MD_CTX* inner = EVP_MD_CTX_new();  // key XOR ipad, then the fixed start
    EVP_MD_CTX* outer = EVP_MD_CTX_new();  // key XOR opad
    EVP_MD_CTX* work = EVP_MD_CTX_new();
    ~Contexts() {
        EVP_MD_CTX_free(inner);
        EVP_MD_CTX_free(outer);
        EVP_MD_CTX_free(work);
    }
};

HmacSha256::HmacSha256(ByteView key, ByteView messageStart)
    : contexts_(std::make_unique<Contexts>()) {
    constexpr std::size_t kBlock = 64;
    std::array<std::uint8_t, kBlock> block{};
    // A key longer than one block is replaced by its digest; a shorter one is filled up by the
    // zeros already in the block. A 100-byte key thus becomes 32 digest bytes and 32 zeros, while
    // a 64-byte key is used as it is.
    if (key.size() > kBlock) {
        const auto digest = sha256(key);
        std::copy(digest.begin(), digest.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<std::uint8_t, kBlock> pad{};
    for (std::size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x36;
    EVP_DigestInit_ex(contexts_->inner, EVP_sha256(), nullptr);
    EVP_DigestUpdate(contexts_->inner, pad.data(), pad.size());
    EVP_DigestUpdate(contexts_->inner, messageStart.data(), messageStart.size());
    for (std::size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x5c;
    EVP_DigestInit_ex(contexts_->outer, EVP_sha256(), nullptr);
    EVP_DigestUpdate(contexts_->outer, pad.data(), pad.size());
}

// Defaulted here because unique_ptr needs the complete Contexts type to delete it. A moved-from
// object holds no contexts, so mac must not be called on it.
HmacSha256::~HmacSha256() = default;
HmacSha256::HmacSha256(HmacSha256&&) noexcept = default;
HmacSha256& HmacSha256::operator=(HmacSha256&&) noexcept = default;

Digest256 HmacSha256::mac(ByteView messageEnd) const {
    Digest256 innerDigest{};
    Digest256 out{};
    unsigned int length = 0;
    // Finishing a context ends it, so the work is done on a copy. The method is const but writes
    // this scratch context, which is why two threads cannot share one object.
    EVP_MD_CTX_copy_ex(contexts_->work, contexts_->inner);
    EVP_DigestUpdate(contexts_->work, messageEnd.data(), messageEnd.size());
    EVP_DigestFinal_ex(contexts_->work, innerDigest.data(), &length);
    EVP_MD_CTX_copy_ex(contexts_->work, contexts_->outer);
    EVP_DigestUpdate(contexts_->work, innerDigest.data(), innerDigest.size());
    EVP_DigestFinal_ex(contexts_->work, out.data(), &length);
    return out;
}

Digest256 hmacSha256(ByteView key, ByteView data) {
    return HmacSha256(key, {}).mac(data);
}

Bytes pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length) {
    // OpenSSL takes these lengths as int, so larger ones give an empty result instead of being
    // narrowed.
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
