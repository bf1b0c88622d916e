/*
 * Runs both directions through one routine that checks sizes, sets up an OpenSSL context,
 * processes the input and then finishes the padding. Failures come back as an Error, and no
 * partial output is returned with them.
 */
#include "platform/codec/Aes128Cbc.h"

#include <climits>
#include <memory>

#include <openssl/evp.h>

namespace platform::codec {

namespace {

constexpr std::size_t kBlock = 16;

// Frees the context on every return path, including the early errors.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The values are the ones OpenSSL expects for its encrypt flag.
enum class Direction { Decrypt = 0, Encrypt = 1 };

Result<Bytes> run(Direction direction, ByteView input, ByteView key, ByteView iv) {
    // OpenSSL receives key and IV as bare pointers without lengths, so a short one would be read
    // past its end.
    if (key.size() != kBlock) return Error{"AES-128 needs a 16-byte key"};
    if (iv.size() != kBlock) return Error{"AES-CBC needs a 16-byte initialisation vector"};
    // Lengths are passed as int; the margin leaves room for the padding block.
    if (input.size() > INT_MAX - kBlock) return Error{"AES input too large"};
    // Padding adds at least one byte, so even empty plain text encrypts to 16 bytes and empty
    // cipher text cannot be valid.
    if (direction == Direction::Decrypt && (input.empty() || input.size() % kBlock != 0)) {
        return Error{"AES cipher text is not a whole number of blocks"};
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex2(context.get(), EVP_aes_128_cbc(), key.data(), iv.data(),
                                       static_cast<int>(direction), nullptr) != 1) {
        return Error{"AES set-up failed"};
    }
    // Encrypting 20 bytes reserves 36; the update writes 16, the final call 16, and the buffer
    // shrinks to 32.
    Bytes out(input.size() + kBlock);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1) {
        return Error{"AES failed"};
    }
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) {
        return Error{direction == Direction::Decrypt ? "AES decryption failed: bad padding"
                                                     : "AES encryption failed"};
    }
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

}  // namespace

Result<Bytes> aes128CbcEncrypt(ByteView plain, ByteView key, ByteView iv) {
    return run(Direction::Encrypt, plain, key, iv);
}

Result<Bytes> aes128CbcDecrypt(ByteView cipher, ByteView key, ByteView iv) {
    return run(Direction::Decrypt, cipher, key, iv);
}

}  // namespace platform::codec
