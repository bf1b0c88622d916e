/*
 * Turns a password into one text record that carries all that a later check needs, and checks
 * passwords against such records. Hashing draws a fresh salt, so the same password gives a
 * different record each time. Verifying splits the record, derives again with its salt and count,
 * and compares the results.
 */
#include "server/common/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <vector>

#include "platform/codec/Hex.h"
#include "server/common/SecureRandom.h"

namespace server {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kHashBytes = 32;

platform::codec::Bytes derive(std::string_view password, const platform::codec::Bytes& salt,
                              int iterations) {
    platform::codec::Bytes out(kHashBytes);
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                      static_cast<int>(salt.size()), iterations, EVP_sha256(),
                      static_cast<int>(out.size()), out.data());
    return out;
}

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(sep, start);
        // Empty fields are kept: "a$$b" gives "a", "" and "b", so the count of parts shows whether
        // the record is whole. The views point into `text` and must not outlive it.
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

std::string hashPassword(std::string_view password, int iterations) {
    const auto salt = randomBytes(16);
    const auto hash = derive(password, salt, iterations);
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
           platform::codec::bytesToHex(salt) + "$" + platform::codec::bytesToHex(hash);
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    const auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    int iterations = 0;
    const auto [end, ec] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The count must fill its whole field: "12x" parses as 12 but stops early and is refused. The
    // upper bound limits the work one stored record can demand.
    if (ec != std::errc{} || end != parts[1].data() + parts[1].size() || iterations < 1 ||
        iterations > 10'000'000)
        return false;
    auto salt = platform::codec::hexToBytes(parts[2]);
    auto expected = platform::codec::hexToBytes(parts[3]);
    // The length check must come before the comparison, which reads kHashBytes from both buffers.
    if (!salt || !expected || expected->size() != kHashBytes) return false;
    const auto actual = derive(password, *salt, iterations);
    return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

}  // namespace server
