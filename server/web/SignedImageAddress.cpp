/*
 * Signs a file name together with its expiry time and checks such a signature later. Both
 * directions build the MAC through the same helper, so the signed text cannot drift apart between
 * them.
 */
#include "server/web/SignedImageAddress.h"

#include <openssl/evp.h>

#include <charconv>

#include "platform/codec/Hex.h"
#include "server/web/RequestSignature.h"

namespace server::web {

namespace {

// The separator keeps the two parts distinct: "a1" with "23" and "a12" with "3" would otherwise
// give the same text. An empty result means the MAC failed.
std::string mac(std::string_view key, std::string_view file, std::string_view expires) {
    const std::string text = std::string(file) + "|" + std::string(expires);
    unsigned char out[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
                   reinterpret_cast<const unsigned char*>(text.data()), text.size(), out,
                   sizeof out, &length))
        return {};
    return platform::codec::bytesToHex(platform::codec::ByteView(out, length));
}

}  // namespace

std::string signImageAddress(std::string_view key, std::string_view file, std::int64_t expiresMs) {
    const std::string expires = std::to_string(expiresMs);
    return "e=" + expires + "&s=" + mac(key, file, expires);
}

bool checkImageAddress(std::string_view key, std::string_view file, std::string_view expires,
                       std::string_view signature, std::int64_t nowMs) {
    std::int64_t until = 0;
    const auto [end, ec] = std::from_chars(expires.data(), expires.data() + expires.size(), until);
    // The whole text must be one number, so trailing characters are refused. An address is still
    // valid in the very millisecond it expires.
    if (ec != std::errc() || end != expires.data() + expires.size() || until < nowMs) return false;
    const std::string expected = mac(key, file, expires);
    // Without the emptiness test, a failed MAC would match an empty signature.
    return !expected.empty() && sameSignature(signature, expected);
}

}  // namespace server::web
