#pragma once
// Short-lived addresses of private pictures (the KYC photos): the file name
// with an expiry instant and an HMAC-SHA256 of both under a key only the
// server knows, "<file>?e=<ms>&s=<hex>". The server gives such an address
// only to the picture's owner; whoever holds it may fetch the picture until
// it expires (the app's picture loader sends no credentials of its own).
// Any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace server::web {

// The query part ("e=…&s=…") for `file`, valid until `expiresMs`.
std::string signImageAddress(std::string_view key, std::string_view file, std::int64_t expiresMs);
// Whether `signature` is right for `file` and `expires` (decimal text) and
// the address has not expired at `nowMs`.
bool checkImageAddress(std::string_view key, std::string_view file, std::string_view expires,
                       std::string_view signature, std::int64_t nowMs);

}  // namespace server::web
